// Text labels: a string drawn in a TrueType font at a size in canvas units, with a colour,
// an alignment inside the label's rectangle, word wrapping and line spacing. Glyphs come
// from atlases baked with stb_truetype per font and screen pixel size, kept per engine.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

struct stbtt_fontinfo;

namespace zen {

class Font final : public Asset {
  ZEN_OBJECT(Font, Asset)
 public:
  Font();
  ~Font() override;
  // Reads a .ttf file; null and a log line when it is missing or not a font.
  static std::shared_ptr<Font> LoadFile(const std::filesystem::path& file);
  // LoadFile once per process and file; a file that failed stays refused.
  static std::shared_ptr<Font> LoadShared(const std::filesystem::path& file);
  // The UI's default font: the current engine's uiFont, found among its asset roots.
  static std::shared_ptr<Font> Default();

  const std::vector<unsigned char>& data() const { return data_; }
  const stbtt_fontinfo& info() const { return *info_; }
  // Metrics for a font size in pixels (the height from descent to ascent).
  float Ascent(float size) const;
  float LineHeight(float size) const;  // ascent - descent + line gap
  float Advance(char32_t codepoint, float size) const;

 private:
  std::vector<unsigned char> data_;
  std::unique_ptr<stbtt_fontinfo> info_;
  int ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

class Text final : public Graphic {
  ZEN_OBJECT(Text, Graphic)
 public:
  const std::string& text() const { return text_; }
  void SetText(const std::string& text) { Set(text_, text, Sizing()); }
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size) { Set(fontSize_, size, Sizing()); }
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor alignment) { Set(alignment_, alignment); }
  // Breaks lines at spaces to fit the width.
  bool wrap() const { return wrap_; }
  void SetWrap(bool wrap) { Set(wrap_, wrap, Sizing()); }
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing) { Set(lineSpacing_, spacing, Sizing()); }
  // Null: Font::Default().
  const std::shared_ptr<Font>& font() const { return font_; }
  void SetFont(std::shared_ptr<Font> font) { Set(font_, font, Sizing()); }

  // The width of the text unwrapped, and the height of its lines at the label's width.
  float preferredWidth();
  float preferredHeight();
  // Lines after wrapping at the label's current width (for tests and layout).
  std::vector<std::string> Lines();

  void Draw(Draw2D& out, const RectGeometry& g) override;

 private:
  void SizingWritten() { SetDirty(Sizing()); }
  struct Glyph {
    Rect quad;  // relative to the rectangle's top-left corner, in screen pixels
    Rect uv;
  };
  const Font& UsedFont();
  // A change to what the text needs room for touches the layout when a layout reads the
  // label's sizes (a fitter on it, or a row or column sizing its children); else only its look.
  Change Sizing() const;
  std::string text_;
  int fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool wrap_ = true;
  float lineSpacing_ = 1.0f;
  std::shared_ptr<Font> font_;
  std::shared_ptr<Font> usedFont_;
  bool usedDefault_ = false;
  // What the glyph cache was built for.
  std::string cachedText_;
  float cachedPixels_ = -1, cachedWidth_ = -1, cachedHeight_ = -1, cachedSpacing_ = -1;
  bool cachedWrap_ = false;
  TextAnchor cachedAlignment_ = TextAnchor::UpperLeft;
  std::shared_ptr<Texture2D> cachedAtlas_;
  std::vector<Glyph> glyphs_;
};

// UTF-8 to code points (malformed bytes become U+FFFD).
std::u32string DecodeUtf8(const std::string& s);

// Greedy word wrapping: each line's code points and width at `size` pixels; no wrapping
// when maxWidth <= 0.
struct TextLine {
  std::u32string chars;
  float width = 0;
};
std::vector<TextLine> WrapText(const Font& font, const std::u32string& text, float size, float maxWidth);

}  // namespace zen
