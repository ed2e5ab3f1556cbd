// Profile databases: a profile is a stored list of values of one type (colours, floats,
// 2-vectors, 4-vectors); a profile database is a registry asset listing the profiles of one
// value type by profile id. Each profile is a data asset of its own, referenced by path.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "toolbox/registry.h"

// ---- profiles ---------------------------------------------------------------------------
template <class T = void, class T2 = void, class T3 = void, class T4 = void>
class ProfileBase;

template <>
class ProfileBase<> : public zen::DataAsset {
  ZEN_OBJECT(ProfileBase<>, zen::DataAsset)
};

// T: the database class, T2: the profile class, T3: the profile-id enumeration, T4: the value.
template <class T, class T2, class T3, class T4>
class ProfileBase : public ProfileBase<> {
 public:
  using BaseType = ProfileBase<>;
  static const zen::TypeInfo& StaticType();
  const zen::TypeInfo& GetType() const override { return StaticType(); }

  // The values of the profile.
  virtual const std::vector<T4>& DB() const = 0;
  virtual void SetDB(std::vector<T4> values) = 0;

  // Authoring hooks; nothing at run time.
  void DrawDB() { T::DrawSelect(); }
  virtual void FillRefs() {}
};

template <class T, class T2, class T3, class T4>
const zen::TypeInfo& ProfileBase<T, T2, T3, T4>::StaticType() {
  static zen::TypeInfo& info = zen::RegisterType<ProfileBase>(
      toolbox::CppName(typeid(ProfileBase)).c_str(),
      [](zen::TypeBuilder<ProfileBase>& t) { t.Abstract().Generic("ProfileBase`4", {}); });
  return info;
}

// ---- databases --------------------------------------------------------------------------
template <class T, class T2, class T3, class T4>
class ScriptableDB2 : public ScriptableDB<T> {
 public:
  using BaseType = ScriptableDB<T>;
  static const zen::TypeInfo& StaticType();
  const zen::TypeInfo& GetType() const override { return StaticType(); }

  // The database published when its asset was enabled, or null. ScriptableDB<T>::Instance()
  // of a profile database stays null: this is the only way to reach it.
  static T* Inst() { return _instance.get(); }

  // The profiles, indexed by profile id.
  virtual const std::vector<std::shared_ptr<T2>>& DB() const = 0;
  virtual void SetDB(std::vector<std::shared_ptr<T2>> profiles) = 0;

  // Null for a negative id, no published database, or an id past the end; the entry itself
  // may be null where the authored array has a hole.
  static std::shared_ptr<T2> GetProfile(int intProf) {
    if (intProf < 0) return nullptr;
    T* db = Inst();
    if (!db) return nullptr;
    const auto& profiles = db->DB();
    if (static_cast<size_t>(intProf) >= profiles.size()) return nullptr;
    return profiles[static_cast<size_t>(intProf)];
  }
  static std::shared_ptr<T2> GetProfile(T3 profile) { return GetProfile(static_cast<int>(profile)); }

  // Publishes through Inst() only; the registry's own handler is deliberately not called.
  void OnEnable() override { _instance = zen::Ref<T>(dynamic_cast<T*>(this)); }
  // Authoring command; nothing at run time.
  void FillRefs() {}

 protected:
  bool Debugging = false;  // stored with the asset; no run-time effect

 private:
  inline static zen::Ref<T> _instance;
};

template <class T, class T2, class T3, class T4>
const zen::TypeInfo& ScriptableDB2<T, T2, T3, T4>::StaticType() {
  static zen::TypeInfo& info = zen::RegisterType<ScriptableDB2>(
      toolbox::CppName(typeid(ScriptableDB2)).c_str(), [](zen::TypeBuilder<ScriptableDB2>& t) {
        t.Field("Debugging", &ScriptableDB2::Debugging, zen::kPrivate);
        t.Abstract().Generic("ScriptableDB2`4", {});
      });
  return info;
}

// ---- the four families --------------------------------------------------------------------
enum class ColorProfileID : int32_t { Custom = 4, EmissionOnOff = 0, SportCar = 1, DefaultCar = 2, White = 3 };
enum class FloatProfileID : int32_t { Custom = -1, PickupBackAlpha = 0 };
enum class Vector2ProfileID : int32_t { Custom = -1, wheel_UV_2x4 = 0, UV_2x4 = 1, UV_2x2 = 2, UV_4x4 = 2 };
enum class Vector4ProfileID : int32_t { Custom = -1, quad_2x2 = 0, V4_2x4 = 1 };

class ColorDB;
class FloatDB;
class Vector2DB;
class Vector4DB;
class ColorProfile;
class FloatProfile;
class ProfileV2;
class ProfileV4;

using ColorProfileBase = ProfileBase<ColorDB, ColorProfile, ColorProfileID, zen::Color>;
using FloatProfileBase = ProfileBase<FloatDB, FloatProfile, FloatProfileID, float>;
using ProfileV2Base = ProfileBase<Vector2DB, ProfileV2, Vector2ProfileID, zen::Vec2>;
using ProfileV4Base = ProfileBase<Vector4DB, ProfileV4, Vector4ProfileID, zen::Vec4>;

// A colour gradient as the authoring tool keeps it (an aid for filling a colour profile).
struct GradientKey {
  ZEN_RECORD(GradientKey)
 public:
  zen::Color color;
  float time = 0;
};
struct Gradient {
  ZEN_RECORD(Gradient)
 public:
  std::vector<GradientKey> keys{{zen::Color(1, 1, 1, 1), 0.0f}, {zen::Color(1, 1, 1, 1), 1.0f}};
};

class ColorProfile : public ColorProfileBase {
  ZEN_OBJECT(ColorProfile, ColorProfileBase)
 public:
  Gradient GenerateGradient;
  std::vector<std::string> Names;
  std::vector<int32_t> IDs;

  const std::vector<zen::Color>& DB() const override { return _db; }
  void SetDB(std::vector<zen::Color> values) override { _db = std::move(values); }

 private:
  int32_t Count = 1;
  std::vector<zen::Color> _db;
  const zen::Color ClearColor{0, 0, 0, 0};
  friend struct ColorProfileAccess;
};

class FloatProfile : public FloatProfileBase {
  ZEN_OBJECT(FloatProfile, FloatProfileBase)
 public:
  zen::Vec2 Range{0, 1};
  const std::vector<float>& DB() const override { return _db; }
  void SetDB(std::vector<float> values) override { _db = std::move(values); }

 private:
  std::vector<float> _db;
  friend struct ProfileAccess;
};

class ProfileV2 : public ProfileV2Base {
  ZEN_OBJECT(ProfileV2, ProfileV2Base)
 public:
  std::vector<std::string> Names;
  const std::vector<zen::Vec2>& DB() const override { return _db; }
  void SetDB(std::vector<zen::Vec2> values) override { _db = std::move(values); }

 private:
  std::vector<zen::Vec2> _db;
  friend struct ProfileAccess;
};

class ProfileV4 : public ProfileV4Base {
  ZEN_OBJECT(ProfileV4, ProfileV4Base)
 public:
  zen::Vec2 Range{0, 1};
  const std::vector<zen::Vec4>& DB() const override { return _db; }
  void SetDB(std::vector<zen::Vec4> values) override { _db = std::move(values); }

 private:
  std::vector<zen::Vec4> _db;
  friend struct ProfileAccess;
};

using ColorDBBase = ScriptableDB2<ColorDB, ColorProfile, ColorProfileID, zen::Color>;
using FloatDBBase = ScriptableDB2<FloatDB, FloatProfile, FloatProfileID, float>;
using Vector2DBBase = ScriptableDB2<Vector2DB, ProfileV2, Vector2ProfileID, zen::Vec2>;
using Vector4DBBase = ScriptableDB2<Vector4DB, ProfileV4, Vector4ProfileID, zen::Vec4>;

#define TOOLBOX_PROFILE_DB(Class, Base, Profile)                                                       \
  class Class : public Base {                                                                          \
    ZEN_OBJECT(Class, Base)                                                                            \
   public:                                                                                             \
    static constexpr int Load = 1;                                                                     \
    const std::vector<std::shared_ptr<Profile>>& DB() const override { return _db; }                   \
    void SetDB(std::vector<std::shared_ptr<Profile>> profiles) override { _db = std::move(profiles); } \
                                                                                                       \
   private:                                                                                            \
    std::vector<std::shared_ptr<Profile>> _db;                                                         \
    friend struct ProfileAccess;                                                                       \
  };

TOOLBOX_PROFILE_DB(ColorDB, ColorDBBase, ColorProfile)
TOOLBOX_PROFILE_DB(FloatDB, FloatDBBase, FloatProfile)
TOOLBOX_PROFILE_DB(Vector2DB, Vector2DBBase, ProfileV2)
TOOLBOX_PROFILE_DB(Vector4DB, Vector4DBBase, ProfileV4)
#undef TOOLBOX_PROFILE_DB

// ---- records with no run-time behaviour ----------------------------------------------------
// Records the authoring tool copies and pastes as a whole.
class CopyPaste {
  ZEN_RECORD(CopyPaste)
 public:
  virtual ~CopyPaste() = default;
};
class SaveAsCopyPaste {
  ZEN_RECORD(SaveAsCopyPaste)
 public:
  virtual ~SaveAsCopyPaste() = default;
};

// The shape of a UI button's colour set.
class CustomColorBlock : public CopyPaste {
  ZEN_RECORD_DERIVED(CustomColorBlock, CopyPaste)
 public:
  zen::Color m_NormalColor, m_HighlightedColor, m_PressedColor, m_SelectedColor, m_DisabledColor;
  float m_ColorMultiplier = 1;
  float m_FadeDuration = 0.1f;
};

class ColorBlockProfile : public zen::DataAsset {
  ZEN_OBJECT(ColorBlockProfile, zen::DataAsset)
 public:
  std::vector<CustomColorBlock> DB;
};
