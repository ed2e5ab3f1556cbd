// Registration of the profile databases and their profiles.
#include "toolbox/profiles.h"

// Describes the profile assets, their databases and a few plain records to the engine's type
// registry, so that their members can be reached by name. Each ZEN_REGISTER block receives a
// builder `t` for one type; types with a private `_db` pass it on to an access struct that they
// befriend, because a registration block cannot name private members itself. The four databases
// share one template, while each profile class has its own function.
struct ProfileAccess {
  template <class D, class P>
  static void Database(zen::TypeBuilder<D>& t) {
    toolbox::DeclareConstant(t.info(), "Load", D::Load);
    t.Field("_db", &D::_db, zen::kPrivate);
    ScriptableDBLoader::MarkToolboxType(t.info());
  }
  static void Float(zen::TypeBuilder<FloatProfile>& t) {
    t.Field("Range", &FloatProfile::Range);
    t.Field("_db", &FloatProfile::_db, zen::kPrivate);
  }
  static void V2(zen::TypeBuilder<ProfileV2>& t) {
    t.Field("_db", &ProfileV2::_db, zen::kPrivate);
    t.Field("Names", &ProfileV2::Names);
  }
  static void V4(zen::TypeBuilder<ProfileV4>& t) {
    t.Field("Range", &ProfileV4::Range);
    t.Field("_db", &ProfileV4::_db, zen::kPrivate);
  }
};

// ColorProfile befriends this struct and not ProfileAccess, so its private `Count` and `_db` can
// be named only here. `ClearColor` is left unregistered.
struct ColorProfileAccess {
  static void Reflect(zen::TypeBuilder<ColorProfile>& t) {
    t.Field("GenerateGradient", &ColorProfile::GenerateGradient);
    t.Field("Count", &ColorProfile::Count, zen::kPrivate);
    t.Field("_db", &ColorProfile::_db, zen::kPrivate);
    t.Field("Names", &ColorProfile::Names);
    t.Field("IDs", &ColorProfile::IDs);
  }
};

// Covers only the argument-free root. The four-argument forms register themselves on the first
// call of their StaticType().
ZEN_REGISTER(ProfileBase<>, "ProfileBase") { t.Abstract(); }
ZEN_REGISTER(GradientKey, "GradientKey") {
  t.Field("color", &GradientKey::color);
  t.Field("time", &GradientKey::time);
  t.Serializable();
}
ZEN_REGISTER(Gradient, "Gradient") {
  t.Field("keys", &Gradient::keys);
  t.Serializable();
}

ZEN_REGISTER(ColorProfile, "ColorProfile") { ColorProfileAccess::Reflect(t); }
ZEN_REGISTER(FloatProfile, "FloatProfile") { ProfileAccess::Float(t); }
ZEN_REGISTER(ProfileV2, "ProfileV2") { ProfileAccess::V2(t); }
ZEN_REGISTER(ProfileV4, "ProfileV4") { ProfileAccess::V4(t); }

// `Debugging` is not listed for the databases because ScriptableDB2 registers it on the base type.
ZEN_REGISTER(ColorDB, "ColorDB") { ProfileAccess::Database<ColorDB, ColorProfile>(t); }
ZEN_REGISTER(FloatDB, "FloatDB") { ProfileAccess::Database<FloatDB, FloatProfile>(t); }
ZEN_REGISTER(Vector2DB, "Vector2DB") { ProfileAccess::Database<Vector2DB, ProfileV2>(t); }
ZEN_REGISTER(Vector4DB, "Vector4DB") { ProfileAccess::Database<Vector4DB, ProfileV4>(t); }

ZEN_REGISTER(CopyPaste, "CopyPaste") { t.Abstract().Serializable(); }
ZEN_REGISTER(SaveAsCopyPaste, "SaveAsCopyPaste") { t.Abstract().Serializable(); }
ZEN_REGISTER(CustomColorBlock, "CustomColorBlock") {
  t.Field("m_NormalColor", &CustomColorBlock::m_NormalColor);
  t.Field("m_HighlightedColor", &CustomColorBlock::m_HighlightedColor);
  t.Field("m_PressedColor", &CustomColorBlock::m_PressedColor);
  t.Field("m_SelectedColor", &CustomColorBlock::m_SelectedColor);
  t.Field("m_DisabledColor", &CustomColorBlock::m_DisabledColor);
  t.Field("m_ColorMultiplier", &CustomColorBlock::m_ColorMultiplier);
  t.Field("m_FadeDuration", &CustomColorBlock::m_FadeDuration);
  // CloneHelper::Clone throws ArgumentError for a type without this mark.
  t.Serializable();
}
ZEN_REGISTER(ColorBlockProfile, "ColorBlockProfile") { t.Field("DB", &ColorBlockProfile::DB); }
