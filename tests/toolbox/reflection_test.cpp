// Member access by name, bases and interfaces, paths, indexed fields, generic ancestry and
// cloning.
#include "toolbox/reflection.h"

#include <gtest/gtest.h>

#include <array>

#include "toolbox/profiles.h"

namespace {

// Checks lookup by member name, dotted paths, indexed access, ancestry and cloning on a small
// family of records. The records are declared first and registered below them, and reflection
// works from what a registration lists: fields with their flags, properties and interfaces.
// DerivedRec carries most cases, with members of its own, a private field in its base and an
// interface on each level. The tests make their own objects, so writes in one do not reach the
// next. The last test reads asset path records from JSON content.
struct IShape {
  ZEN_RECORD(IShape)
 public:
  virtual ~IShape() = default;
};
struct IBase {
  ZEN_RECORD(IBase)
 public:
  virtual ~IBase() = default;
};

struct Inner {
  ZEN_RECORD(Inner)
 public:
  int count = 7;
};

class BaseRec : public IBase {
  ZEN_RECORD(BaseRec)
 public:
  int pub = 1;
  int hiddenValue() const { return hidden; }

 private:
  int hidden = 5;
  // Reg forms a pointer to the private field hidden when it registers it, which C++ allows only to
  // a friend.
  friend struct Reg;
};

class DerivedRec : public BaseRec, public IShape {
  // Only BaseRec is named as the reflected parent. IShape is a C++ base too, but reflection learns
  // of it through the Interface call in the registration.
  ZEN_RECORD_DERIVED(DerivedRec, BaseRec)
 public:
  int dual = 10;  // a field and a property of the same name
  int dualProperty = 20;
  // The property works on dualProperty and not on dual, so the number tells which member a lookup
  // reached: 10 for the field, 20 for the property.
  int GetDual() const { return dualProperty; }
  void SetDual(int v) { dualProperty = v; }
  Inner inner;
  // The next three members can all be indexed in C++, but GetFieldValueWithIndex accepts only the
  // vector and throws InvalidCastError for the array and the string.
  std::vector<int> list{1, 2, 3};
  std::array<int, 3> fixed{4, 5, 6};
  std::string text = "abc";
};

// Its registration lists a field but does not call Serializable, and that alone makes Clone refuse
// it.
struct NotSerializable {
  ZEN_RECORD(NotSerializable)
 public:
  int v = 1;
};

struct Stored {
  ZEN_RECORD(Stored)
 public:
  int kept = 0;
  int transient = 0;  // not part of the stored form
  Inner inner;
  std::vector<std::string> names;
};

// Holds the registration of BaseRec as a member function, so that BaseRec has a type it can name
// as its friend.
struct Reg {
  static void Base(zen::TypeBuilder<BaseRec>& t) {
    t.Field("pub", &BaseRec::pub);
    t.Field("hidden", &BaseRec::hidden, zen::kPrivate);
    t.Interface<IBase>();
  }
};

}  // namespace

// An interface cannot be the starting point of GetBaseClassesAndInterfaces, which throws for a
// type with this flag.
ZEN_REGISTER(IShape, "Test.IShape") { t.info().isInterface = true; }
ZEN_REGISTER(IBase, "Test.IBase") { t.info().isInterface = true; }
ZEN_REGISTER(Inner, "Test.Inner") {
  t.Field("count", &Inner::count);
  t.Serializable();
}
ZEN_REGISTER(BaseRec, "Test.BaseRec") { Reg::Base(t); }
ZEN_REGISTER(DerivedRec, "Test.DerivedRec") {
  t.Field("dual", &DerivedRec::dual);
  t.Property("dual", &DerivedRec::GetDual, &DerivedRec::SetDual);
  // Uses the accessors of dual under a name that no field has, since a lookup of dual finds the
  // field first.
  t.Property("Shout", &DerivedRec::GetDual, &DerivedRec::SetDual);
  t.Field("inner", &DerivedRec::inner);
  t.Field("list", &DerivedRec::list);
  t.Field("fixed", &DerivedRec::fixed);
  t.Field("text", &DerivedRec::text);
  t.Interface<IShape>();
}
ZEN_REGISTER(NotSerializable, "Test.NotSerializable") { t.Field("v", &NotSerializable::v); }
ZEN_REGISTER(Stored, "Test.Stored") {
  t.Field("kept", &Stored::kept);
  t.Field("transient", &Stored::transient, zen::kNotSerialized);
  t.Field("inner", &Stored::inner);
  t.Field("names", &Stored::names);
  t.Serializable();
}

namespace {

using R = ReflectionExtensions;

TEST(Reflection, PrivateBaseMembersNeedTheBaseSearch) {
  DerivedRec d;
  // Both hidden and pub are declared by BaseRec. Without the base search neither is found, public
  // or not, and the result is the default int, 0.
  EXPECT_EQ(R::GetFieldOrPropertyValue<int>("hidden", &d), 0);
  EXPECT_EQ(R::GetFieldOrPropertyValue<int>("hidden", &d, true), 5);
  EXPECT_EQ(R::GetFieldOrPropertyValue<int>("pub", &d), 0);  // declared by the base
  EXPECT_EQ(R::GetFieldOrPropertyValue<int>("pub", &d, true), 1);
  EXPECT_TRUE(R::SetFieldOrPropertyValue("hidden", &d, std::any(9), true));
  EXPECT_EQ(d.hiddenValue(), 9);
  // An unknown name is reported by the return value and not by an exception.
  EXPECT_FALSE(R::SetFieldOrPropertyValue("nothing", &d, std::any(9), true));
  EXPECT_EQ(R::GetFieldOrPropertyValue<int>("nothing", &d, true), 0);
}

TEST(Reflection, FieldsComeBeforePropertiesAndTypesAreChecked) {
  DerivedRec d;
  EXPECT_TRUE(R::SetFieldOrPropertyValue("dual", &d, std::any(11)));
  EXPECT_EQ(d.dual, 11);
  EXPECT_EQ(d.dualProperty, 20);
  EXPECT_EQ(R::GetFieldOrPropertyValue<int>("Shout", &d), 20);
  // Unlike an unknown name, a known member of another type is an error, for reading and for
  // writing.
  EXPECT_THROW(R::GetFieldOrPropertyValue<std::string>("dual", &d), InvalidCastError);
  EXPECT_THROW(R::SetFieldOrPropertyValue("dual", &d, std::any(std::string("x"))), InvalidCastError);
  // GetValue: fields by exact name, then properties in any letter case.
  EXPECT_EQ(std::any_cast<int>(R::GetValue(&d, "dual")), 11);
  EXPECT_EQ(std::any_cast<int>(R::GetValue(&d, "SHOUT")), 20);
  EXPECT_FALSE(R::GetValue(&d, "DUALX").has_value());
  EXPECT_FALSE(R::GetValue(static_cast<DerivedRec*>(nullptr), "dual").has_value());
  // The third argument picks one element: an int from the vector and, two lines on, a char from
  // the string.
  EXPECT_EQ(std::any_cast<int>(R::GetValue(&d, "list", 0)), 1);
  EXPECT_EQ(std::any_cast<char>(R::GetValue(&d, "text", 2)), 'c');
  EXPECT_THROW(R::GetValue(&d, "list", 3), std::out_of_range);
}

TEST(Reflection, BaseClassesAndInterfaces) {
  using V = std::vector<const zen::TypeInfo*>;
  const auto& derived = DerivedRec::StaticType();
  // The order is part of the result: the base class, then the interface DerivedRec adds, then the
  // one that comes with BaseRec. Types are compared by the address of their TypeInfo.
  EXPECT_EQ(R::GetBaseClassesAndInterfaces(derived),
            (V{&BaseRec::StaticType(), &IShape::StaticType(), &IBase::StaticType()}));
  EXPECT_EQ(R::GetBaseClassesAndInterfaces(derived, true).front(), &derived);
  EXPECT_EQ(R::GetBaseClassesAndInterfaces(BaseRec::StaticType()), (V{&IBase::StaticType()}));
  // The root object class is never listed.
  EXPECT_EQ(R::GetBaseClassesAndInterfaces(PlanetsDB::StaticType()),
            (V{&ScriptableDB<PlanetsDB>::StaticType(), &ScriptableDB<>::StaticType(), &zen::DataAsset::StaticType(),
               &zen::Asset::StaticType()}));
  EXPECT_THROW(R::GetBaseClassesAndInterfaces(IShape::StaticType()), std::invalid_argument);
}

TEST(Reflection, FieldPaths) {
  const auto& t = DerivedRec::StaticType();
  const zen::FieldInfo* count = R::GetFieldViaPath(t, "inner.count");
  ASSERT_NE(count, nullptr);
  // A path yields the field of its last step, the very one Inner registers. It therefore has to be
  // used on an Inner object and not on the DerivedRec where the path began.
  EXPECT_EQ(count, Inner::StaticType().FindOwnField("count"));
  EXPECT_EQ(R::GetFieldViaPath(t, "inner.missing"), nullptr);
  EXPECT_EQ(R::GetFieldViaPath(t, "missing.count"), nullptr);
  EXPECT_EQ(R::GetFieldViaPath(t, "list.count"), nullptr);  // a list has no registered fields
  // Paths find public base members without being asked to search the bases, unlike the lookups by
  // name.
  EXPECT_EQ(R::GetFieldViaPath(t, "pub"), BaseRec::StaticType().FindOwnField("pub"));
  EXPECT_EQ(R::GetFieldViaPath(t, "hidden"), nullptr);  // not public
}

TEST(Reflection, IndexedFields) {
  DerivedRec d;
  const auto& t = DerivedRec::StaticType();
  const zen::FieldInfo* list = t.FindOwnField("list");
  EXPECT_EQ(R::GetFieldValueWithIndexAs<int>(list, &d, 1), 2);
  EXPECT_TRUE(R::SetFieldValueWithIndex(list, &d, 2, std::any(30)));
  EXPECT_EQ(d.list[2], 30);
  EXPECT_THROW(R::SetFieldValueWithIndex(list, &d, 0, std::any(std::string("x"))), InvalidCastError);
  EXPECT_THROW(R::GetFieldValueWithIndex(list, &d, 3), std::out_of_range);
  EXPECT_THROW(R::GetFieldValueWithIndex(list, &d, -1), std::out_of_range);
  EXPECT_THROW(R::GetFieldValueWithIndex(t.FindOwnField("fixed"), &d, 0), InvalidCastError);  // plain values
  EXPECT_THROW(R::GetFieldValueWithIndex(t.FindOwnField("text"), &d, 0), InvalidCastError);
  // A member that is no collection gives an empty value or false, as a null field does, while a
  // bad index or an unsupported collection throws.
  EXPECT_FALSE(R::GetFieldValueWithIndex(t.FindOwnField("inner"), &d, 0).has_value());  // not a collection
  EXPECT_FALSE(R::SetFieldValueWithIndex(t.FindOwnField("inner"), &d, 0, std::any(1)));
  EXPECT_FALSE(R::GetFieldValueWithIndex(nullptr, &d, 0).has_value());
  EXPECT_FALSE(R::SetFieldValueWithIndex(nullptr, &d, 0, std::any(1)));
}

TEST(Reflection, RawGenericAncestry) {
  struct Case {
    const zen::TypeInfo& type;
    // The number after the backquote is the count of generic parameters, so ScriptableDB`1 and
    // ScriptableDB2`4 are different generics. ColorDB has both among its ancestors, PlanetsDB only
    // the first.
    const char* generic;
    bool expected;
  };
  const Case cases[] = {
      {AssetPathTemplate::StaticType(), "AssetPathBase`1", true},
      {AssetPathBase<zen::Template>::StaticType(), "AssetPathBase`1", true},  // the type itself
      {PlanetsDB::StaticType(), "ScriptableDB`1", true},
      {PlanetsDB::StaticType(), "ScriptableDB2`4", false},
      {ColorDB::StaticType(), "ScriptableDB2`4", true},
      {ColorDB::StaticType(), "ScriptableDB`1", true},
      {ColorProfile::StaticType(), "ProfileBase`4", true},
      {DerivedRec::StaticType(), "ScriptableDB`1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(R::IsSubclassOfRawGeneric(c.type, c.generic), c.expected) << c.type.name;
  // Given a TypeInfo in place of a name, the arguments count too: ColorDB descends from
  // ScriptableDB<ColorDB> but not from the same generic over PlanetsDB.
  EXPECT_TRUE(R::IsSubclassOfRawGeneric(ColorDB::StaticType(), ScriptableDB<ColorDB>::StaticType()));
  EXPECT_FALSE(R::IsSubclassOfRawGeneric(ColorDB::StaticType(), ScriptableDB<PlanetsDB>::StaticType()));
}

TEST(Cloning, RefusesTypesThatAreNotSerializable) {
  NotSerializable n;
  try {
    CloneHelper::Clone(&n);
    FAIL() << "cloned a type that is not serializable";
  } catch (const ArgumentError& e) {
    EXPECT_STREQ(e.what(), "The type must be serializable.");
    EXPECT_EQ(e.paramName(), "source");
  }
  // The type is checked before the pointer: null of a refused type throws, whereas null of a
  // serializable type gives a null copy.
  EXPECT_THROW(CloneHelper::Clone(static_cast<const NotSerializable*>(nullptr)), ArgumentError);
}

TEST(Cloning, CopiesTheStoredMembersDeeply) {
  EXPECT_EQ(CloneHelper::Clone(static_cast<const Stored*>(nullptr)), nullptr);
  Stored s;
  s.kept = 3;
  // Differs from the default, so the 0 found in the copy shows that this member was left out.
  s.transient = 4;
  s.inner.count = 8;
  s.names = {"a", "b"};
  auto copy = CloneHelper::Clone(&s);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->kept, 3);
  EXPECT_EQ(copy->transient, 0);
  EXPECT_EQ(copy->inner.count, 8);
  // Growing the source after the clone shows that the copy has a vector of its own.
  s.names.push_back("c");
  EXPECT_EQ(copy->names, (std::vector<std::string>{"a", "b"}));
}

}  // namespace

namespace {
TEST(AssetPaths, PrintAsTheirValueAndReadFromContent) {
  AssetPathTemplate path(AssetPathTemplate::stringType::FileName);
  EXPECT_EQ(path.myType, AssetPathTemplate::stringType::FileName);
  path.value = "_Zenthos/Planets/Planet1";
  EXPECT_EQ(path.ToString(), "_Zenthos/Planets/Planet1");
  zen::ReadContext ctx;
  AssetPathAudio audio;
  zen::ReadRecord(AssetPathAudio::StaticType(), &audio, zen::Json::parse(R"({"value":"Sounds/click","myType":0})"),
                  ctx);
  EXPECT_EQ(audio.ToString(), "Sounds/click");
  EXPECT_EQ(audio.Obj, nullptr);  // never loaded from content
  // Content that names Obj is refused with an error and not silently ignored.
  EXPECT_THROW(
      zen::ReadRecord(AssetPathAudio::StaticType(), &audio, zen::Json::parse(R"({"Obj":"Sounds/click"})"), ctx),
      zen::ContentError);
}
}  // namespace
