#pragma once
// Growable array used throughout the game: 8 slots to start, grown by 8 when full.
// Holds values or non-owning pointers; it frees only its own array.
#include <type_traits>

namespace pro {

template <class T>
class List {
 public:
  List() : items(new T[kStep]()), capacity(kStep), count(0) {}
  ~List() { delete[] items; }

  // Lists are passed by reference; a silent copy would share or duplicate the array.
  List(const List&) = delete;
  List& operator=(const List&) = delete;

  // Grows the array to n slots; never shrinks.
  void setSize(int n) {
    if (capacity >= n) return;
    T* grown = new T[n]();  // value-initialised: zero for scalars and pointers
    for (int i = 0; i < count; ++i) grown[i] = items[i];
    delete[] items;
    items = grown;
    capacity = n;
  }

  void add(const T& value) {
    if (count >= capacity) {
      // value may be one of our own elements (list.add(list[0])): copy it before growing
      // frees the array it lives in.
      T copy = value;
      setSize(capacity + kStep);
      items[count++] = copy;
      return;
    }
    items[count++] = value;
  }

  // Index of the first element equal to value, or -1.
  int find(const T& value) const {
    for (int i = 0; i < count; ++i)
      if (items[i] == value) return i;
    return -1;
  }
  bool contains(const T& value) const { return find(value) >= 0; }

  // Out-of-range indexes are ignored.
  void removeAt(int index) {
    if (index < 0 || index >= count) return;
    for (int i = index + 1; i < count; ++i) items[i - 1] = items[i];
    --count;
  }

  // Removes the first element equal to value; returns whether one was found.
  bool remove(const T& value) {
    int i = find(value);
    if (i < 0) return false;
    removeAt(i);
    return true;
  }

  void clear() { count = 0; }

  // Registry append: skips an element already present (and null, for pointer lists).
  bool addUnique(const T& value) {
    if (isNull(value) || find(value) >= 0) return false;
    add(value);
    return true;
  }

  T& operator[](int index) { return items[index]; }
  const T& operator[](int index) const { return items[index]; }
  T& get(int index) { return items[index]; }
  const T& get(int index) const { return items[index]; }

  int size() const { return count; }
  int getCount() const { return count; }
  int getCapacity() const { return capacity; }
  bool empty() const { return count == 0; }

  T* begin() { return items; }
  T* end() { return items + count; }
  const T* begin() const { return items; }
  const T* end() const { return items + count; }

  T* items;
  int capacity;
  int count;

 private:
  static constexpr int kStep = 8;

  template <class U>
  static bool isNull(const U& v) {
    if constexpr (std::is_pointer<U>::value)
      return v == nullptr;
    else
      return false;
  }
};

}  // namespace pro
