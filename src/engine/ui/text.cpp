// Fonts, text layout and glyph atlases.
#include "engine/ui/text.h"

#include <stb_truetype.h>  // the implementation is in Debian's libstb

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/registration.h"

// Loads TrueType fonts, breaks text into lines and draws them as quads cut from glyph atlases.
// Font::LoadFile checks and opens a file; Text picks its font through UsedFont, decodes its string
// with DecodeUtf8 and breaks it with WrapText, for measuring as well as for drawing. Draw gets its
// glyphs from AtlasFor, which bakes an atlas per font and pixel size for the current engine, and
// reuses the quads until one of the inputs it compares changes.
ZEN_REGISTER(zen::Font, "Font") {}
ZEN_REGISTER(zen::Text, "Text") {
  t.Field("text", &zen::Text::text_).Notify(&zen::Text::SizingWritten);
  t.Field("fontSize", &zen::Text::fontSize_).Notify(&zen::Text::SizingWritten);
  // Alignment moves the glyphs without changing the measured size, so it reports a change of look
  // where the other fields report one of sizing.
  t.Field("alignment", &zen::Text::alignment_).Notify(&zen::Text::LookWritten);
  t.Field("wrap", &zen::Text::wrap_).Notify(&zen::Text::SizingWritten);
  t.Field("lineSpacing", &zen::Text::lineSpacing_).Notify(&zen::Text::SizingWritten);
  t.Field("font", &zen::Text::font_).Notify(&zen::Text::SizingWritten);
}

namespace zen {

void RegisterFontLoader() {
  Resources::RegisterLoader(
      Font::StaticType(), {".ttf"},
      [](const std::filesystem::path& file) -> std::shared_ptr<Asset> { return Font::LoadFile(file); });
}

namespace {
// Must be printable ASCII, because Atlas::Find indexes the ascii table with it.
constexpr char32_t kReplacement = U'?';
}  // namespace

// ---- fonts ------------------------------------------------------------------------------

Font::Font() : info_(std::make_unique<stbtt_fontinfo>()) {}
// unique_ptr needs the complete stbtt_fontinfo to destroy it, and the include above provides that.
Font::~Font() = default;

namespace {
// TrueType stores its numbers with the high byte first. There is no range check here: the caller
// makes sure that at + bytes lies inside the data.
uint32_t BigEndian(const std::vector<unsigned char>& d, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | d[at + static_cast<size_t>(i)];
  return v;
}

// The font reader trusts the file's table directory, so a file cut short would have it
// read past the end: every table the directory names must lie inside the file.
bool TablesInsideFile(const std::vector<unsigned char>& d) {
  if (d.size() < 12) return false;
  size_t font = 0;
  if (BigEndian(d, 0, 4) == 0x74746366) {  // a collection: its first font's directory
    if (d.size() < 16) return false;
    font = BigEndian(d, 12, 4);
    // Leaves room for the 12 byte header, so the table count below can be read; the size is at
    // least 16 here, so the subtraction cannot wrap.
    if (font > d.size() - 12) return false;
  }
  const size_t tables = BigEndian(d, font + 4, 2);
  // A directory is 12 bytes plus 16 per table, so 10 tables need 172 bytes from the font's start.
  if (tables == 0 || font + 12 + 16 * tables > d.size()) return false;
  for (size_t t = 0; t < tables; ++t) {
    const size_t record = font + 12 + 16 * t;
    // 64 bits, because the sum of two 32-bit numbers could wrap round and look small enough.
    const uint64_t offset = BigEndian(d, record + 8, 4), length = BigEndian(d, record + 12, 4);
    if (offset + length > d.size()) return false;
  }
  return true;
}
}  // namespace

std::shared_ptr<Font> Font::LoadFile(const std::filesystem::path& file) {
  auto text = ReadWholeFile(file);
  if (!text) {
    LogError("ui", "cannot read the font file '{}'", file.string());
    return nullptr;
  }
  auto font = std::make_shared<Font>();
  // stb_truetype keeps a pointer into these bytes instead of copying them, so data_ must stay
  // unchanged for as long as info_ is used.
  font->data_.assign(text->begin(), text->end());
  if (!TablesInsideFile(font->data_)) {
    LogError("ui", "'{}' is not a whole TrueType font (cut short or damaged)", file.string());
    return nullptr;
  }
  // Index 0 is a collection's first font, the same one whose tables were checked.
  int offset = stbtt_GetFontOffsetForIndex(font->data_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(font->info_.get(), font->data_.data(), offset)) {
    LogError("ui", "'{}' is not a TrueType font", file.string());
    return nullptr;
  }
  // These are in the font's own units; Ascent and LineHeight scale them for the size asked for.
  stbtt_GetFontVMetrics(font->info_.get(), &font->ascent_, &font->descent_, &font->lineGap_);
  font->SetName(file.stem().string());
  return font;
}

// Once per process and file: engines of one process, and the start-up's content check,
// share the bytes. A file that failed is remembered too, so that it is not read and
// reported again by every text of every frame.
std::shared_ptr<Font> Font::LoadShared(const std::filesystem::path& file) {
  static std::map<std::filesystem::path, std::shared_ptr<Font>> loaded;
  if (auto it = loaded.find(file); it != loaded.end()) return it->second;
  return loaded.emplace(file, LoadFile(file)).first->second;
}

std::shared_ptr<Font> Font::Default() {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine || engine->config().uiFont.empty()) return nullptr;
  const EngineConfig& config = engine->config();
  // The first folder that has the file wins.
  for (const auto& root : config.assetRoots) {
    std::filesystem::path file = root / config.uiFont;
    // With the error code, a folder that cannot be examined counts as not having the file instead
    // of throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) return LoadShared(file);
  }
  // A font in none of the folders is reported once for that list of folders.
  static std::set<std::string> missing;
  std::string folders;
  for (const auto& root : config.assetRoots) folders += root.string() + "\n";
  if (missing.insert(folders + config.uiFont).second)
    LogError("ui", "the UI font '{}' is in none of the content folders", config.uiFont);
  return nullptr;
}

float Font::Ascent(float size) const {
  // The scale makes ascent minus descent equal to size, so size is a pixel height and not the em.
  return static_cast<float>(ascent_) * stbtt_ScaleForPixelHeight(info_.get(), size);
}

float Font::LineHeight(float size) const {
  // The descent is normally negative, so subtracting it adds. Ascent 1900, descent -500 and gap
  // 100 at size 24 give a scale of 0.01 and a line height of 25.
  return static_cast<float>(ascent_ - descent_ + lineGap_) * stbtt_ScaleForPixelHeight(info_.get(), size);
}

float Font::Advance(char32_t c, float size) const {
  int advance = 0, bearing = 0;
  int glyph = stbtt_FindGlyphIndex(info_.get(), static_cast<int>(c));
  // Glyph 0 means that the font lacks the character, so the width of the replacement is taken.
  if (glyph == 0) glyph = stbtt_FindGlyphIndex(info_.get(), static_cast<int>(kReplacement));
  stbtt_GetGlyphHMetrics(info_.get(), glyph, &advance, &bearing);
  return static_cast<float>(advance) * stbtt_ScaleForPixelHeight(info_.get(), size);
}

// ---- layout -------------------------------------------------------------------------------

std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits tell how many bytes follow, from 0 to 3; a stray continuation byte
    // or an impossible lead gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // Also catches a sequence cut off by the end of the string, before the loop below could read
    // past it.
    if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= s.size())) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 more bytes. C3 A9
    // gives 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((d & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (d & 0x3F);
    }
    out.push_back(ok ? cp : U'\uFFFD');
    // After a broken sequence just one byte is skipped, so that valid characters behind it
    // survive: E2 41 42 yields U+FFFD, A, B.
    i += ok ? static_cast<size_t>(extra) + 1 : 1;
  }
  return out;
}

std::vector<TextLine> WrapText(const Font& font, const std::u32string& text, float size, float maxWidth) {
  // Starting with one line means that empty text still counts as one line high.
  std::vector<TextLine> lines(1);
  float spaceWidth = font.Advance(U' ', size);
  size_t i = 0;
  while (i <= text.size()) {
    if (i == text.size()) break;
    if (text[i] == U'\n') {
      lines.emplace_back();
      ++i;
      continue;
    }
    if (text[i] == U' ') {
      lines.back().chars.push_back(U' ');
      lines.back().width += spaceWidth;
      ++i;
      continue;
    }
    size_t end = i;
    float wordWidth = 0;
    while (end < text.size() && text[end] != U' ' && text[end] != U'\n') wordWidth += font.Advance(text[end++], size);
    TextLine& line = lines.back();
    // A word is not split: one wider than maxWidth stays whole, and on an empty line it does not
    // break. The 0.01 absorbs rounding in the summed widths. With 60 used, a word of 50 breaks at
    // maxWidth 100; a maxWidth of 0 turns wrapping off.
    if (maxWidth > 0 && !line.chars.empty() && line.width + wordWidth > maxWidth + 0.01f) {
      while (!line.chars.empty() && line.chars.back() == U' ') {  // spaces at a break vanish
        line.chars.pop_back();
        line.width -= spaceWidth;
      }
      lines.emplace_back();
    }
    // Asks for the last line again, since emplace_back may have moved the lines and left the
    // reference above dangling.
    lines.back().chars.append(text, i, end - i);
    lines.back().width += wordWidth;
    i = end;
  }
  return lines;
}

// ---- atlases ------------------------------------------------------------------------------

namespace {
struct Atlas {
  std::shared_ptr<Font> font;  // keeps the key's font alive
  std::shared_ptr<Texture2D> texture;
  std::vector<stbtt_packedchar> ascii;   // U+0020..U+007E
  std::vector<stbtt_packedchar> latin1;  // U+00A0..U+00FF
  // Does not return null: a character outside both ranges, such as U+20AC, gets the entry of the
  // replacement.
  const stbtt_packedchar* Find(char32_t c) const {
    if (c >= 0x20 && c <= 0x7E) return &ascii[c - 0x20];
    if (c >= 0xA0 && c <= 0xFF) return &latin1[c - 0xA0];
    return &ascii[kReplacement - 0x20];
  }
};

// The glyph atlases of one engine (textures belong to that engine's GPU context).
struct AtlasCache {
  // std::map leaves its elements in place when others are added, so pointers returned by AtlasFor
  // survive later bakes.
  std::map<std::pair<const Font*, int>, Atlas> atlases;
};

// Returns false when the glyphs do not fit in a square of this side, so that AtlasFor can try a
// larger one.
bool Bake(Atlas& atlas, const Font& font, int pixels, int side) {
  std::vector<unsigned char> bitmap(static_cast<size_t>(side) * static_cast<size_t>(side));
  stbtt_pack_context pc;
  // The one pixel of padding keeps neighbouring glyphs from bleeding into each other when the
  // texture is filtered.
  if (!stbtt_PackBegin(&pc, bitmap.data(), side, side, 0, 1, nullptr)) return false;
  // Assigned afresh, so a retry carries nothing over from the failed bake. The ranges below point
  // into these tables, which must not be resized until packing is done.
  atlas.ascii.assign(0x7F - 0x20, {});
  atlas.latin1.assign(0x100 - 0xA0, {});
  stbtt_pack_range ranges[2] = {};
  // A positive size means pixel height to stb_truetype, the same measure that Font::Advance and
  // Font::Ascent use.
  ranges[0].font_size = static_cast<float>(pixels);
  ranges[0].first_unicode_codepoint_in_range = 0x20;
  ranges[0].num_chars = 0x7F - 0x20;
  ranges[0].chardata_for_range = atlas.ascii.data();
  ranges[1].font_size = static_cast<float>(pixels);
  ranges[1].first_unicode_codepoint_in_range = 0xA0;
  ranges[1].num_chars = 0x100 - 0xA0;
  ranges[1].chardata_for_range = atlas.latin1.data();
  int ok = stbtt_PackFontRanges(&pc, font.data().data(), 0, ranges, 2);
  // Comes before the test of the result, so the packer's memory is released on failure too.
  stbtt_PackEnd(&pc);
  if (!ok) return false;
  atlas.texture = Texture2D::Create(side, side, TextureFormat::A8, bitmap.data());
  return true;
}

Atlas* AtlasFor(const std::shared_ptr<Font>& font, int pixels) {
  auto& cache = Engine::Current().Service<AtlasCache>().atlases;
  auto key = std::make_pair(font.get(), pixels);
  if (auto it = cache.find(key); it != cache.end()) return &it->second;
  Atlas atlas;
  atlas.font = font;
  // Start at the side the glyphs are likely to need (about 191 glyphs, each on average
  // some 0.4 em wide): every bake that does not fit costs as much as one that does.
  const double area = (0x7F - 0x20 + 0x100 - 0xA0) * (0.4 * pixels + 1) * (pixels + 1);
  // At 32 pixels the area is 191 * 13.8 * 33, about 87000; 256 squared is 65536, so baking starts
  // at 512. At 16 pixels it is about 24000 and 256 is enough.
  int first = 256;
  while (first < 4096 && static_cast<double>(first) * first < area) first *= 2;
  for (int side = first; side <= 4096; side *= 2)
    if (Bake(atlas, *font, pixels, side)) return &cache.emplace(key, std::move(atlas)).first->second;
  LogError("ui", "cannot bake a glyph atlas for '{}' at {} px", font->name(), pixels);
  return nullptr;
}
}  // namespace

// ---- Text -------------------------------------------------------------------------------

Graphic::Change Text::Sizing() const {
  // The preferred size matters to the layout when a fitter here or a controlling layout group on
  // the parent uses it; otherwise new text just needs drawing again.
  if (auto* fitter = GetComponent<ContentSizeFitter>(); fitter && fitter->enabled()) return Change::Layout;
  if (Transform* parent = transform().parent())
    if (auto* g = parent->gameObject().GetComponent<HorizontalOrVerticalLayoutGroup>();
        g && g->enabled() && (g->childControlWidth() || g->childControlHeight()))
      return Change::Layout;
  return Change::Look;
}

// Returns a font or throws, so callers need no null check. It also fills usedFont_, which Draw
// hands to AtlasFor and which keeps the returned reference valid.
const Font& Text::UsedFont() {
  // The default font is looked up once: finding it searches the content folders.
  if (font_) {
    usedFont_ = font_;
    // Forgets the default, so that it is looked up again if font_ is emptied later.
    usedDefault_ = false;
  } else if (!usedDefault_) {
    usedFont_ = Font::Default();
    // A failed lookup is not marked as done, so the next call tries again.
    usedDefault_ = usedFont_ != nullptr;
  }
  if (!usedFont_) throw std::runtime_error("no font for the UI: the default font is missing");
  return *usedFont_;
}

float Text::preferredWidth() {
  const Font& f = UsedFont();
  float w = 0;
  // A width of 0 turns wrapping off, so lines end at newlines alone and the widest one counts.
  for (auto& line : WrapText(f, DecodeUtf8(text_), static_cast<float>(fontSize_), 0)) w = std::max(w, line.width);
  return w;
}

float Text::preferredHeight() {
  const Font& f = UsedFont();
  // The height of wrapped text depends on the rectangle's present width, so the width has to be
  // settled before this is asked.
  float width = wrap_ ? rectTransform().rect().width : 0;
  auto lines = WrapText(f, DecodeUtf8(text_), static_cast<float>(fontSize_), width);
  return static_cast<float>(lines.size()) * f.LineHeight(static_cast<float>(fontSize_)) * lineSpacing_;
}

std::vector<std::string> Text::Lines() {
  const Font& f = UsedFont();
  float width = wrap_ ? rectTransform().rect().width : 0;
  std::vector<std::string> out;
  for (auto& line : WrapText(f, DecodeUtf8(text_), static_cast<float>(fontSize_), width)) {
    std::string s;
    for (char32_t c : line.chars) {  // back to UTF-8
      // The reverse of DecodeUtf8: the thresholds choose 1 to 4 bytes. 0xE9 becomes 0xC0 | 3 and
      // 0x80 | 0x29, that is C3 A9.
      if (c < 0x80)
        s += static_cast<char>(c);
      else if (c < 0x800)
        s += static_cast<char>(0xC0 | (c >> 6)), s += static_cast<char>(0x80 | (c & 0x3F));
      else if (c < 0x10000)
        s += static_cast<char>(0xE0 | (c >> 12)), s += static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            s += static_cast<char>(0x80 | (c & 0x3F));
      else
        s += static_cast<char>(0xF0 | (c >> 18)), s += static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F)), s += static_cast<char>(0x80 | (c & 0x3F));
    }
    out.push_back(std::move(s));
  }
  return out;
}

void Text::Draw(Draw2D& out, const RectGeometry& g) {
  Color c = drawColor();
  if (text_.empty() || c.a <= 0 || fontSize_ <= 0) return;
  Rect box = g.ScreenRect();
  // Glyphs are baked at the size they have on screen, so scaled text stays sharp: font size 20 at
  // scale 1.5 uses 30 pixels. Rounding to whole pixels also limits how many atlases are made.
  const float pixels = std::clamp(std::round(static_cast<float>(fontSize_) * std::fabs(g.scale.y)), 2.0f, 512.0f);
  const Font& f = UsedFont();
  // Colour and position are not compared, because they are applied to the stored quads at the end.
  if (pixels != cachedPixels_ || box.width != cachedWidth_ || box.height != cachedHeight_ || text_ != cachedText_ ||
      wrap_ != cachedWrap_ || alignment_ != cachedAlignment_ || lineSpacing_ != cachedSpacing_ || !cachedAtlas_) {
    Atlas* atlas = AtlasFor(usedFont_, static_cast<int>(pixels));
    // Leaves before the cached values are touched, so the next Draw tries again.
    if (!atlas) return;
    cachedPixels_ = pixels, cachedWidth_ = box.width, cachedHeight_ = box.height, cachedText_ = text_;
    cachedWrap_ = wrap_, cachedAlignment_ = alignment_, cachedSpacing_ = lineSpacing_;
    cachedAtlas_ = atlas->texture;
    glyphs_.clear();
    auto lines = WrapText(f, DecodeUtf8(text_), pixels, wrap_ ? box.width : 0);
    const float lineHeight = f.LineHeight(pixels) * lineSpacing_;
    const float total = lineHeight * static_cast<float>(lines.size());
    const int a = static_cast<int>(alignment_);
    // Reads the alignment as a grid of three columns: 5 is column 2 and row 1, giving 1.0 and 0.5,
    // the right edge at middle height.
    const float hAlign = static_cast<float>(a % 3) * 0.5f, vAlign = static_cast<float>(a / 3) * 0.5f;
    // Offsets from the box's top-left corner, y up (so negative downwards).
    float top = -(box.height - total) * vAlign;
    const float tw = static_cast<float>(cachedAtlas_->width()), th = static_cast<float>(cachedAtlas_->height());
    for (size_t i = 0; i < lines.size(); ++i) {
      // Whole pixels keep the glyphs crisp. A box 100 high with two lines of 25, centred, has top
      // -25; with an ascent of 19 the baselines are -44 and -69.
      float baseline = std::round(top - f.Ascent(pixels) - lineHeight * static_cast<float>(i));
      float pen = std::round((box.width - lines[i].width) * hAlign);
      for (char32_t ch : lines[i].chars) {
        const stbtt_packedchar* pc = atlas->Find(ch);
        // A glyph without pixels, such as the space, adds no quad but still moves the pen below.
        if (pc->x1 > pc->x0) {
          Glyph gl;
          // The packed offsets run downwards from the baseline while the quads have y up, so the
          // lower edge comes from yoff2: offsets -15 and 3 put it 3 below the baseline, with
          // height 18.
          gl.quad = {pen + pc->xoff, baseline - pc->yoff2, pc->xoff2 - pc->xoff, pc->yoff2 - pc->yoff};
          gl.uv = {pc->x0 / tw, pc->y0 / th, (pc->x1 - pc->x0) / tw, (pc->y1 - pc->y0) / th};
          glyphs_.push_back(gl);
        }
        pen += pc->xadvance;
      }
    }
  }
  // Rounded like the baselines and pens, so that the quads keep to the pixel grid wherever the box
  // lies.
  const Vec2 corner(std::round(box.x), std::round(box.yMax()));
  for (const Glyph& gl : glyphs_)
    out.DrawTexture({corner.x + gl.quad.x, corner.y + gl.quad.y, gl.quad.width, gl.quad.height}, cachedAtlas_, gl.uv,
                    c);
}

}  // namespace zen
