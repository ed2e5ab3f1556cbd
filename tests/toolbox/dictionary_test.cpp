// The scriptable dictionary: rebuilding from the stored lists, writing them back, and the
// round trips through an owner's stored form and through cloning.
#include "toolbox/dictionary.h"

#include <gtest/gtest.h>

#include "engine/core/template.h"
#include "fixture.h"

// Checks a table that lives in two forms: parallel lists of keys and values, which are stored, and
// a dictionary used at run time. Load builds the dictionary from the lists and Save writes it
// back, so a change made through Dic() reaches the lists only after a Save. The first tests call
// both by hand; the later ones let asset serialization and Instantiate do it. The two registered
// owners exist for that, one as an asset and one as a component on a scene object.
class TableOwner : public zen::DataAsset {
  ZEN_OBJECT(TableOwner, zen::DataAsset)
 public:
  StringPairTable table;
  StringVector3Table points;
};
// The names given here are the keys of the stored form, so the JSON in the tests has to use the
// same ones.
ZEN_REGISTER(TableOwner, "Test.TableOwner") {
  t.Field("table", &TableOwner::table);
  t.Field("points", &TableOwner::points);
}

class TableBehaviour : public zen::Behaviour {
  ZEN_OBJECT(TableBehaviour, zen::Behaviour)
 public:
  StringPairTable table;
  ObjectPairTable links;
};
ZEN_REGISTER(TableBehaviour, "Test.TableBehaviour") {
  t.Field("table", &TableBehaviour::table);
  t.Field("links", &TableBehaviour::links);
}

namespace {

// Copies the pairs in the dictionary's own order. A table without a dictionary gives an empty
// result, just as an empty dictionary does, so tests that care about the difference look at Dic()
// itself.
std::vector<std::pair<std::string, std::string>> Entries(const StringPairTable& t) {
  std::vector<std::pair<std::string, std::string>> out;
  if (t.Dic())
    for (const auto& e : *t.Dic()) out.push_back(e);
  return out;
}

TEST(Dictionary, LoadRebuildsFromTheLists) {
  using E = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    std::vector<std::string> keys, values;
    E expected;
  };
  // Keys decide how many pairs there are; values are matched by position and a missing one is
  // empty. In the last row x first gets 1, y gets 2, and the second x has no value left, so it
  // overwrites 1 with an empty string.
  const Case cases[] = {
      {{"a", "b"}, {"1"}, {{"a", "1"}, {"b", ""}}},  // short value list
      {{"a", "a"}, {"1", "2"}, {{"a", "2"}}},        // the last pair wins
      {{}, {"1"}, {}},
      {{"x", "y", "x"}, {"1", "2"}, {{"x", ""}, {"y", "2"}}},
  };
  for (const auto& c : cases) {
    StringPairTable t;
    t.SetLists(c.keys, c.values);
    t.Load();
    EXPECT_EQ(Entries(t), c.expected);
  }
}

TEST(Dictionary, SaveWritesTheDictionaryOrKeepsTheLists) {
  StringPairTable t;
  EXPECT_EQ(t.Dic(), nullptr);
  t.SetLists({"authored"}, {"value"});
  t.Save();  // no dictionary yet: the authored lists stay
  EXPECT_EQ(t.keys(), std::vector<std::string>{"authored"});

  // Dic() is null until this call, so Set has to come after it.
  t.Load();
  t.Dic()->Set("b", "2");
  t.Dic()->Set("authored", "changed");
  t.Save();
  EXPECT_EQ(t.keys(), (std::vector<std::string>{"authored", "b"}));
  EXPECT_EQ(t.values(), (std::vector<std::string>{"changed", "2"}));

  // Loading from the lists just saved must give the same pairs again.
  auto before = Entries(t);
  t.Load();
  EXPECT_EQ(Entries(t), before);

  // An empty dictionary differs from a missing one: saving it empties the lists, where the first
  // Save above kept them.
  t.Dic()->Clear();
  t.Save();
  EXPECT_TRUE(t.keys().empty());
  EXPECT_TRUE(t.values().empty());
}

TEST(Dictionary, TravelsWithItsOwnersStoredForm) {
  TableOwner owner;
  zen::DeserializeAsset(owner, zen::Json::parse(R"({"table":{"_keys":["a","b","a"],"_values":["1","2"]},
                                                    "points":{"_keys":["p"],"_values":[]}})"));
  // Nobody calls Load here: deserializing has already built the dictionary. The repeated a finds
  // no third value and ends up empty.
  EXPECT_EQ(Entries(owner.table), (std::vector<std::pair<std::string, std::string>>{{"a", ""}, {"b", "2"}}));
  ASSERT_NE(owner.points.Dic()->Find("p"), nullptr);
  // A key without a value gets the zero vector in a table of vectors.
  EXPECT_EQ(*owner.points.Dic()->Find("p"), zen::Vec3(0));

  // The new pair is put only into the dictionary, so finding it in the JSON shows that serializing
  // saves the table first. The repeated a is gone from the written keys as well.
  owner.table.Dic()->Set("c", "3");
  zen::Json stored = zen::SerializeAsset(owner);
  EXPECT_EQ(stored["table"]["_keys"], zen::Json::parse(R"(["a","b","c"])"));
  EXPECT_EQ(stored["table"]["_values"], zen::Json::parse(R"(["","2","3"])"));
  EXPECT_FALSE(stored["table"].contains("_dic"));
}

class DictionaryInScene : public EngineTest {};

TEST_F(DictionaryInScene, ObjectKeysDropEmptyReferencesAndClonesRebuild) {
  auto* go = zen::SceneObject::Create("holder");
  auto* a = zen::SceneObject::Create("a");
  auto* b = zen::SceneObject::Create("b");
  auto* table = go->AddComponent<TableBehaviour>();
  // Pairs are formed by position before the empty key is dropped: a takes b, the empty key takes
  // a, and the last key is left with an empty reference.
  table->links.SetLists({zen::Ref<zen::Object>(a), zen::Ref<zen::Object>(), zen::Ref<zen::Object>(b)},
                        {zen::Ref<zen::Object>(b), zen::Ref<zen::Object>(a)});
  table->links.Load();
  ASSERT_NE(table->links.Dic(), nullptr);
  EXPECT_EQ(table->links.Dic()->Count(), 2u);  // the empty key is dropped
  EXPECT_EQ(table->links.Dic()->Find(zen::Ref<zen::Object>(a))->get(), b);
  EXPECT_FALSE(*table->links.Dic()->Find(zen::Ref<zen::Object>(b)));  // no value left for b

  // The stored lists are empty, but Load is still needed to make a dictionary that Set can write
  // to.
  table->table.Load();
  table->table.Dic()->Set("k", "v");
  // The pair was never saved by hand, so the clone can have it only if cloning carries the
  // dictionary's content over and rebuilds it in the copy.
  auto* clone = zen::Instantiate(*go);
  auto* copied = clone->GetComponent<TableBehaviour>();
  ASSERT_NE(copied->table.Dic(), nullptr);
  EXPECT_EQ(*copied->table.Dic()->Find("k"), "v");
}

}  // namespace
