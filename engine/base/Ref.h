#pragma once
// Intrusive reference counting for every engine object the game holds.
// Counts are not atomic: main thread only.
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace engine {

class Ref {
 public:
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain() { ++refs_; }
  void release();
  // Hands one reference to the frame's release pool (released at frame end).
  Ref* autorelease();
  int referenceCount() const { return refs_; }

 private:
  template <class T>
  friend class WeakPtr;
  struct WeakFlag {
    bool alive = true;
  };
  std::shared_ptr<WeakFlag> weakFlag();

  int refs_ = 1;
  std::shared_ptr<WeakFlag> weak_;
};

// Strong handle: retains on construction and copy, releases on destruction.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}
  RefPtr(T* p) : p_(p) {
    if (p_) p_->retain();
  }
  RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
  RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
  RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
  ~RefPtr() { reset(); }

  RefPtr& operator=(const RefPtr& o) {
    RefPtr tmp(o);
    swap(tmp);
    return *this;
  }
  RefPtr& operator=(RefPtr&& o) noexcept {
    RefPtr tmp(std::move(o));
    swap(tmp);
    return *this;
  }
  RefPtr& operator=(T* p) {
    RefPtr tmp(p);
    swap(tmp);
    return *this;
  }

  void reset() {
    T* p = p_;
    p_ = nullptr;
    if (p) p->release();
  }
  void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }
  // Adopts a pointer whose +1 the caller already owns (no extra retain).
  static RefPtr adopt(T* p) {
    RefPtr r;
    r.p_ = p;
    return r;
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  operator T*() const { return p_; }

 private:
  T* p_ = nullptr;
};

// Observes a Ref without owning it; lock() is null once the object is gone.
template <class T>
class WeakPtr {
 public:
  WeakPtr() = default;
  WeakPtr(T* p) { assign(p); }
  WeakPtr& operator=(T* p) {
    assign(p);
    return *this;
  }
  RefPtr<T> lock() const { return alive() ? RefPtr<T>(p_) : RefPtr<T>(); }
  // Raw access for code that only compares or reads within the same frame.
  T* get() const { return alive() ? p_ : nullptr; }
  bool expired() const { return !alive(); }
  void reset() {
    p_ = nullptr;
    flag_.reset();
  }

 private:
  void assign(T* p) {
    p_ = p;
    flag_ = p ? static_cast<Ref*>(p)->weakFlag() : nullptr;
  }
  bool alive() const { return p_ && flag_ && flag_->alive; }
  T* p_ = nullptr;
  std::shared_ptr<Ref::WeakFlag> flag_;
};

// Objects autoreleased during a frame are released when the frame ends.
class ReleasePool {
 public:
  static ReleasePool& instance();
  void add(Ref* r) { objects_.push_back(r); }
  // Releases until empty: destructors may autorelease more objects.
  void drain();
  size_t size() const { return objects_.size(); }

 private:
  std::vector<Ref*> objects_;
};

// Two-phase creation: construct, init(args...), autorelease; null when init fails.
template <class T, class... A>
T* create(A&&... a) {
  T* t = new (std::nothrow) T();
  if (!t) return nullptr;
  if (t->init(std::forward<A>(a)...)) {
    t->autorelease();
    return t;
  }
  delete t;
  return nullptr;
}

}  // namespace engine
