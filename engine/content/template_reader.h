#pragma once
// TemplateReader: turns the text of a *.template.json file into a tree of TemplateNode, checking its
// structure (which keys a node has and what kind of value each holds). It knows nothing of the
// registered types: component type names, field values, layer names and the names of nested
// templates are checked when the content database links the templates it loaded.
//
// Node keys (all optional): "name", "active", "layer" (name or index), "tag", "transform"
// {position, rotation, scale}, "rect" {anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta}
// (the object gets a RectTransform), "components" [{type, enabled, fields}], "children" [nodes],
// "template" (the node is an instance of that template) with "overrides"
// [{path, type, fields} or {path, name, active, layer, tag, transform, rect}]. Keys starting with
// '$' are comments. See docs/content-format.md.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content_error.h"
#include "engine/math/math.h"

namespace engine {

class Template;

// Placement values given by a node; absent ones keep the defaults (or, on an instance, the nested
// template's values).
struct TemplatePlacement {
  std::optional<Vector3> position;
  std::optional<Quaternion> rotation;
  std::optional<Vector3> scale;
  std::optional<Vector2> anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  [[nodiscard]] bool HasRect() const {
    return anchorMin || anchorMax || pivot || anchoredPosition || sizeDelta;
  }
};

struct TemplateComponent {
  std::string type;
  std::optional<bool> enabled;
  nlohmann::json fields;  // an object, or null when the file gives none
  std::string pointer;    // "/children/0/components/1"
};

// A change to an object inside a nested template instance.
struct TemplateOverride {
  std::string path;  // from the instance's root; "" is the root itself
  std::string type;  // component type whose fields change; empty for object values
  nlohmann::json fields;
  std::optional<std::string> name;
  std::optional<bool> active;
  std::optional<std::string> layerName;
  std::optional<int> layerIndex;
  std::optional<std::string> tag;
  TemplatePlacement placement;
  std::string pointer;
  int layer = 0;  // resolved when the content database links the templates
};

struct TemplateNode {
  std::string pointer;  // "" for the root, "/children/2" below it
  std::optional<std::string> name;
  std::optional<bool> active;
  std::optional<std::string> layerName;
  std::optional<int> layerIndex;
  std::optional<std::string> tag;
  bool rect = false;  // the node has a "rect" (a RectTransform)
  TemplatePlacement placement;
  std::string templateName;  // non-empty: this node is an instance of that template
  std::vector<TemplateOverride> overrides;
  std::vector<TemplateComponent> components;
  std::vector<TemplateNode> children;

  // Filled when the content database links the templates.
  const Template* nested = nullptr;
  int layer = 0;
};

struct TemplateParseResult {
  bool ok = false;  // the text was JSON with a node object at its root (there may still be errors)
  TemplateNode root;
  ContentErrors errors;
};

class TemplateReader {
 public:
  // Nodes nested deeper than this are reported and not read.
  static constexpr int kMaxDepth = 128;

  // Parses `text`; errors name `fileName`. Never throws for bad input.
  [[nodiscard]] static TemplateParseResult Parse(std::string_view text, const std::string& fileName);

  // Placement values shared with other readers: a vector of N numbers, and a rotation given as
  // Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]. On failure `error` says why.
  [[nodiscard]] static bool ReadVector(const nlohmann::json& j, int n, float* out, std::string& error);
  [[nodiscard]] static bool ReadRotation(const nlohmann::json& j, Quaternion& out, std::string& error);
  // "null", "boolean", "number", "string", "array", "object".
  [[nodiscard]] static const char* KindName(const nlohmann::json& j);
};

}  // namespace engine
