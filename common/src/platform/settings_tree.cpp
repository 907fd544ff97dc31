/*
 * Keeps settings as a tree of keys that hold named String or Dword values, with names matched by
 * ASCII case folding, and turns that tree to and from a line-based text file. serializeSettings
 * writes the format mark, then serializeNode walks the tree depth first and writes a tab-separated
 * record for each key and value, then the end mark follows. parseSettings reads the file back line
 * by line and hands each record line to applyRecord. Between calls, applyRecord keeps a pointer to
 * the key that the next value records belong to. Damage to the file's first or last line counts as
 * a broken frame, while an unreadable record line is skipped and the rest is still read.
 */
#include "platform/settings_tree.h"

#include "platform/unicode_text.h"

#include <algorithm>
#include <charconv>

namespace kel::platform::detail {
namespace {

// Must be the whole first line of a file, exactly; any other first line, including one that ends
// in a carriage return, stops parsing with nothing read.
constexpr std::string_view kFormatMark = "kel-settings 1";
// Must be the last line of a file, followed by its newline; without it the file is reported as cut
// short.
constexpr std::string_view kEndMark = "end";

// Folds only ASCII capitals, so "A" and "a" name the same thing while non-ASCII letters of
// different case stay different.
char foldChar(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Tab separates fields and newline separates records, so neither may appear raw; backslash is
// doubled so that unescape can tell it from an escape. A name "a<tab>b" is written as "a\tb".
void appendEscaped(std::string &out, std::string_view field) {
  for (char c : field) {
    switch (c) {
    case '\\':
      out += "\\\\";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    default:
      out += c;
    }
  }
}

// Reverses appendEscaped, giving nothing when the field ends in a lone backslash or holds an
// escape other than \\, \t, \n and \r, so "\x" in a hand-edited file is refused rather than read
// wrongly.
std::optional<std::string> unescape(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      out += field[i];
      continue;
    }
    if (++i == field.size()) return std::nullopt;
    switch (field[i]) {
    case '\\':
      out += '\\';
      break;
    case 't':
      out += '\t';
      break;
    case 'n':
      out += '\n';
      break;
    case 'r':
      out += '\r';
      break;
    default:
      return std::nullopt;
    }
  }
  return out;
}

// Splits at every tab and always yields at least one field: an empty line gives one empty field,
// and "key\t" gives two fields with the second empty. The views point into line.
std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// A key path as serializeNode writes it: the names joined by "/", none of
// them empty and none holding "\" (which would split it in two).
bool isWrittenKeyPath(std::string_view path) {
  if (path.empty()) return true; // the root key
  // splitKeyPath would drop empty names and split at backslashes, so "a//b" or "a\b" would quietly
  // land on other keys; refusing them keeps a read key the same as the one written.
  return path.find('\\') == std::string_view::npos && path.front() != '/' && path.back() != '/' &&
         path.find("//") == std::string_view::npos;
}

void serializeNode(const SettingsNode &node, const std::string &path, std::string &out) {
  // The root gets a key line only when it holds values, but every other key gets one even when
  // empty, so empty keys survive a round trip. An empty tree is written as just the two marks.
  if (!path.empty() || !node.values().empty()) {
    out += "key\t";
    appendEscaped(out, path);
    out += '\n';
  }
  for (const SettingsValue &value : node.values()) {
    out += value.type == SettingsValueType::String ? "sz\t" : "dword\t";
    appendEscaped(out, value.name);
    out += '\t';
    if (value.type == SettingsValueType::String)
      appendEscaped(out, value.text);
    else
      out += std::to_string(value.number);
    out += '\n';
  }
  // Children come in folded-name order, and each line carries the full path, so "Colors" under
  // "App" is written as "key\tApp/Colors".
  for (const SettingsNode *child : node.children())
    serializeNode(*child, path.empty() ? child->name() : path + "/" + child->name(), out);
}

// Applies one record line to the parse state; returns the damage, if any.
std::optional<std::string> applyRecord(std::string_view line, SettingsNode &root,
                                       SettingsNode *&current) {
  // splitFields never returns an empty vector, so fields[0] exists even for an empty line, which
  // then ends as "unknown record".
  const std::vector<std::string_view> fields = splitFields(line);
  if (fields[0] == "key") {
    // Until the next readable key, values have no key to go to.
    current = nullptr;
    if (fields.size() != 2) return "key record needs one field";
    const std::optional<std::string> path = unescape(fields[1]);
    if (!path) return "bad escape in key path";
    if (!isWrittenKeyPath(*path)) return "empty name or \\ in key path";
    const std::vector<std::string> names = splitKeyPath(*path);
    // Depth is checked before findOrCreate, so a path of 513 names is refused without creating any
    // key.
    if (names.size() > kMaxKeyDepth) return "key path nested too deeply";
    // A key that appears twice in the file reaches the same node, so the values from both places
    // merge.
    current = &root.findOrCreate(names);
    return std::nullopt;
  }
  const bool isString = fields[0] == "sz";
  if (!isString && fields[0] != "dword") return "unknown record";
  if (fields.size() != 3) return "value record needs two fields";
  // Values before the first key line also end here and are skipped one by one.
  if (!current) return "value without a readable key";
  std::optional<std::string> name = unescape(fields[1]);
  std::optional<std::string> data = unescape(fields[2]);
  if (!name || !data) return "bad escape in value";
  SettingsValue value{
      std::move(*name), isString ? SettingsValueType::String : SettingsValueType::Dword, {}, 0};
  if (isString) {
    if (!isValidUtf8(*data)) return "string value is not UTF-8";
    value.text = std::move(*data);
  } else {
    const char *end = data->data() + data->size();
    // from_chars into a uint32_t refuses a sign and reports "4294967296" as out of range; the stop
    // != end test catches trailing text such as "12x".
    const auto [stop, error] = std::from_chars(data->data(), end, value.number);
    if (data->empty() || error != std::errc() || stop != end) return "bad number";
  }
  // Names match ignoring case, so "Width" and "width" under one key count as one value written
  // twice, and the first one stays.
  if (current->findValue(value.name)) return "value written twice";
  current->setValue(std::move(value));
  return std::nullopt;
}

} // namespace

std::string foldCase(std::string_view name) {
  std::string folded(name);
  std::transform(folded.begin(), folded.end(), folded.begin(), foldChar);
  return folded;
}

bool equalsIgnoringCase(std::string_view left, std::string_view right) {
  return left.size() == right.size() &&
         std::equal(left.begin(), left.end(), right.begin(),
                    [](char a, char b) { return foldChar(a) == foldChar(b); });
}

// Splits at both separators and drops empty names: "/a\\b//c/" gives a, b, c. An empty path gives
// no names, which find and findOrCreate take to mean this node.
std::vector<std::string> splitKeyPath(std::string_view path) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\' || path[i] == '/') {
      if (i > start) names.emplace_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return names;
}

// Each step looks the child up by its folded name, so "APP/colors" finds a key written as
// "App/Colors".
SettingsNode *SettingsNode::find(const std::vector<std::string> &names) {
  SettingsNode *node = this;
  for (const std::string &name : names) {
    const auto child = node->children_.find(foldCase(name));
    if (child == node->children_.end()) return nullptr;
    node = child->second.get();
  }
  return node;
}

SettingsNode &SettingsNode::findOrCreate(const std::vector<std::string> &names) {
  SettingsNode *node = this;
  for (const std::string &name : names) {
    // operator[] inserts an empty pointer for a missing name, which is then filled. A new key
    // keeps the spelling given here, and a later call spelled differently reaches it without
    // renaming it.
    std::unique_ptr<SettingsNode> &child = node->children_[foldCase(name)];
    if (!child) child = std::make_unique<SettingsNode>(name);
    node = child.get();
  }
  return *node;
}

bool SettingsNode::remove(const std::vector<std::string> &names) {
  if (names.empty()) return false;
  // Finds the parent from all names but the last; erasing the owning pointer frees the key along
  // with every key and value below it.
  SettingsNode *parent = find(std::vector<std::string>(names.begin(), names.end() - 1));
  return parent && parent->children_.erase(foldCase(names.back())) > 0;
}

// A linear scan in order of first write. A later setValue that adds a value, or a removeValue, can
// invalidate the returned pointer.
SettingsValue *SettingsNode::findValue(std::string_view name) {
  const auto found = std::find_if(values_.begin(), values_.end(), [&](const SettingsValue &v) {
    return equalsIgnoringCase(v.name, name);
  });
  return found == values_.end() ? nullptr : &*found;
}

bool SettingsNode::setValue(SettingsValue value) {
  SettingsValue *existing = findValue(value.name);
  if (!existing) {
    values_.push_back(std::move(value));
    return true;
  }
  // An unchanged value returns false, so callers can tell a real change. text is compared even for
  // Dword values, which parsing leaves empty.
  if (existing->type == value.type && existing->text == value.text &&
      existing->number == value.number)
    return false;
  // The name keeps its first spelling, as the registry does.
  existing->type = value.type;
  existing->text = std::move(value.text);
  existing->number = value.number;
  return true;
}

bool SettingsNode::removeValue(std::string_view name) {
  const auto found = std::find_if(values_.begin(), values_.end(), [&](const SettingsValue &v) {
    return equalsIgnoringCase(v.name, name);
  });
  if (found == values_.end()) return false;
  values_.erase(found);
  return true;
}

std::vector<const SettingsNode *> SettingsNode::children() const {
  std::vector<const SettingsNode *> result;
  result.reserve(children_.size());
  for (const auto &[folded, child] : children_)
    result.push_back(child.get());
  return result;
}

std::string serializeSettings(const SettingsNode &root) {
  std::string out(kFormatMark);
  out += '\n';
  serializeNode(root, {}, out);
  out += kEndMark;
  out += '\n';
  return out;
}

ParseOutcome parseSettings(std::string_view content, SettingsNode &root) {
  ParseOutcome outcome;
  // Frame damage clears intact and record damage is added to skipped. Only the first damage of
  // either kind sets ok, line and reason.
  const auto damage = [&outcome](int line, std::string reason, bool frame) {
    if (frame)
      outcome.intact = false;
    else
      outcome.skipped.push_back({line, reason});
    if (!outcome.ok) return;
    outcome.ok = false;
    outcome.line = line;
    outcome.reason = std::move(reason);
  };
  if (content.empty()) {
    damage(0, "empty file", true);
    return outcome;
  }
  SettingsNode *current = nullptr;
  int lineNumber = 0;
  bool ended = false;
  std::size_t start = 0;
  while (start < content.size()) {
    ++lineNumber;
    const std::size_t newline = content.find('\n', start);
    // The last line must end with a newline; a final line without one is not applied, but the
    // values read before it stay in root.
    if (newline == std::string_view::npos) {
      damage(lineNumber, "line without end", true);
      break;
    }
    const std::string_view line = content.substr(start, newline - start);
    start = newline + 1;
    // Any line after the end mark, even an empty one, breaks the frame.
    if (ended) {
      damage(lineNumber, "text after the end mark", true);
      break;
    }
    if (lineNumber == 1) {
      if (line != kFormatMark) {
        damage(lineNumber, "unknown format", true);
        // Returns before any record is read, so root is untouched and the end-mark check below is
        // skipped.
        return outcome;
      }
    } else if (line == kEndMark) {
      ended = true;
    } else if (std::optional<std::string> problem = applyRecord(line, root, current)) {
      damage(lineNumber, std::move(*problem), false);
    }
  }
  // Skipped once the frame has broken, so a file cut mid-line reports only "line without end".
  if (!ended && outcome.intact) damage(lineNumber, "end mark missing (file cut short)", true);
  return outcome;
}

} // namespace kel::platform::detail
