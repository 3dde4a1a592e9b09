// Templates that make themselves again, through nested instances and through template fields (a
// model, a variant, a pooled item, what a place turns into): refused by the loader with the chain,
// and, should such content be instantiated anyway, made once instead of without end.
#include <gtest/gtest.h>

#include <string>

#include "content_fixture.h"
#include "engine/content/content.h"
#include "engine/log/log.h"
#include "engine/loop/engine.h"

using namespace engine;
using namespace content_test;

namespace {

// Makes an instance of `model` under itself as it wakes, as a producer makes its model.
class ModelMaker : public Behaviour {
 public:
  Ref<Template> model;
  static void Fields(FieldVisitor& v, ModelMaker& m) { v("model", m.model); }
  void OnCreate() override {
    ++made;
    if (made < 1000 && model) model->Instantiate(transform());  // 1000: the test's own backstop
  }
  static inline int made = 0;
};

// Names templates it keeps for later (a pool, variants): no instance is made as it wakes.
class Variants : public Behaviour {
 public:
  std::vector<Ref<Template>> options;
  static void Fields(FieldVisitor& v, Variants& m) { v("options", m.options); }
};

void Register() {
  RegisterTestTypes();
  ContentRegistry::RegisterComponent<ModelMaker>("ModelMaker", "Behaviour");
  ContentRegistry::RegisterComponent<Variants>("Variants", "Behaviour");
}

std::string Maker(const std::string& model) {
  return R"({"components": [{"type": "ModelMaker", "fields": {"model": ")" + model + R"("}}]})";
}

TEST(TemplateLoops, EveryKindOfTemplateReferenceIsCheckedForLoops) {
  Register();
  struct File {
    const char* name;
    std::string text;
  };
  struct Case {
    const char* what;
    std::vector<File> files;
    const char* file;     // where the loop is reported
    const char* pointer;
    const char* says;
  };
  const Case cases[] = {
      {"a model that is the template itself", {{"producer", Maker("producer")}}, "producer.template.json",
       "/components/0/fields", "template 'producer' makes itself again (producer -> producer)"},
      {"two templates naming each other", {{"a", Maker("b")}, {"b", Maker("a")}}, "b.template.json", "/components/0/fields",
       "makes itself again (a -> b -> a)"},
      {"a variant list naming its own template",
       {{"pool", R"({"components": [{"type": "Variants", "fields": {"options": ["coin", "pool"]}}]})"},
        {"coin", R"({"name": "Coin"})"}},
       "pool.template.json", "/components/0/fields", "makes itself again (pool -> pool)"},
      {"a child of a nested instance naming the outer template",
       {{"outer", R"({"children": [{"template": "inner"}]})"}, {"inner", Maker("outer")}}, "outer.template.json",
       "/children/0/template", "makes itself again (inner -> outer -> inner)"},
      {"a nested instance of itself", {{"self", R"({"children": [{"template": "self"}]})"}}, "self.template.json",
       "/children/0/template", "contains itself"},
  };
  for (const Case& c : cases) {
    ScratchContent content;
    for (const File& f : c.files) content.Write(std::string(f.name) + ".template.json", f.text);
    ContentDatabase db;
    EXPECT_FALSE(db.Load(content.dir())) << c.what;
    EXPECT_TRUE(db.errors().Contains({content.dir() + "/" + c.file + ": " + c.pointer + ": ", c.says}))
        << c.what << "\n" << db.errors().ToString();
  }
  // References without a loop pass: a chain, and one template named by several.
  ScratchContent fine;
  fine.Write("a.template.json", Maker("b"));
  fine.Write("b.template.json", Maker("c"));
  fine.Write("c.template.json", R"({"components": [{"type": "Variants", "fields": {"options": ["d", "d"]}}]})");
  fine.Write("d.template.json", R"({"name": "D"})");
  ContentDatabase db;
  EXPECT_TRUE(db.Load(fine.dir())) << db.errors().ToString();
}

TEST(TemplateLoops, AModelThatIsItsOwnTemplateIsMadeOnceNotWithoutEnd) {
  Register();
  Log::Clear();
  Engine engine;
  ScratchContent content;
  content.Write("producer.template.json", Maker("producer"));
  ContentDatabase db;
  EXPECT_FALSE(db.Load(content.dir()));  // refused, and instantiated all the same
  Template* producer = db.GetTemplate("producer");
  ASSERT_NE(producer, nullptr);
  ModelMaker::made = 0;
  SceneObject* root = producer->Instantiate();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(ModelMaker::made, 1);
  EXPECT_EQ(root->transform()->childCount(), 0);
  EXPECT_TRUE(Log::Contains("template 'producer' asks for an instance of itself"));
  // Another copy afterwards is made as usual.
  ModelMaker::made = 0;
  EXPECT_NE(producer->Instantiate(), nullptr);
  EXPECT_EQ(ModelMaker::made, 1);
}

}  // namespace
