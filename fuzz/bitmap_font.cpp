// The BMFont text reader on arbitrary bytes, then labels laid out with every font it
// accepts (kerning, wrapping, alignment, characters the font lacks) and probed.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/Label.h"

using namespace engine;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool finiteRect(const Rect& r) {
  return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
         std::isfinite(r.size.height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Renderer* renderer = [] {
    log::setStderrEnabled(false);
    return new Renderer();
  }();
  std::string text(reinterpret_cast<const char*>(data), size);
  int skipped = 0;
  std::string error;
  auto parsed = BitmapFontData::parse(text, &error, &skipped);
  if (parsed) {
    check(parsed->lineHeight > 0);
    for (const auto& [id, g] : parsed->glyphs) check(g.page >= 0 && static_cast<size_t>(g.page) < parsed->pageFiles.size());
    RefPtr<BitmapFont> font = RefPtr<BitmapFont>::adopt(new BitmapFont());
    font->init(std::move(*parsed), "fuzz/font.fnt", /*loadPages=*/false);
    RefPtr<Label> label = Label::createTtf("", FontSpec{});
    label->setBitmapFont(font.get());
    // The input itself is also the text: whatever characters it names get laid out.
    const std::string samples[] = {"AV\nVA", "Hello, world 123", "日本語 テキスト", text.substr(0, 256)};
    const float widths[] = {0, 1, 37.5f, 300};
    const HAlign aligns[] = {HAlign::Left, HAlign::Center, HAlign::Right};
    int k = 0;
    for (const std::string& s : samples) {
      label->setString(s);
      label->setMaxLineWidth(widths[k % 4]);
      label->setAlignment(aligns[k % 3], static_cast<VAlign>(k % 3));
      ++k;
      Size cs = label->contentSize();
      check(std::isfinite(cs.width) && std::isfinite(cs.height) && cs.width >= 0 && cs.height >= 0);
      for (const auto& g : label->glyphs()) check(finiteRect(g.rect));
      renderer->probe(label.get(), Vec2(cs.width / 2, cs.height / 2));
    }
  }
  ReleasePool::instance().drain();
  TextureCache::instance().clear();  // nothing cached may outlive the run (exit order)
  log::resetOnce();
  return 0;
}
