// varnok-field-comments OUT.cpp DIR...: reads the headers under each DIR and
// writes a table of the comments on serialised fields and on the types that
// declare them, for `varnok types`. A field's comment is the one after its
// member's declaration (continued on the lines below at the same column), or
// else the comment lines just above it; a type's is the comment above its
// declaration, or the header's opening comment when the file is named after
// the type. Fields are matched to members through the type's field list,
// `v("name", member)`, or through a helper that lists several fields, as
// `f("name", records.member...)` in `void Helper(...)` called from Fields.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct ClassInfo {
  std::string summary;
  std::map<std::string, std::string> memberComments;
  std::vector<std::pair<std::string, std::string>> fields;  // content name, member
  bool declaresFields = false;
  bool registered = false;  // declared with VARNOK_OBJECT
  std::vector<std::string> helpersCalled;
};

// Free functions that list fields for several records, by name.
using Helpers = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Splits a line into its code and its line comment ("//" outside literals).
// The comment keeps its indentation after "//" (minus one space): indented
// lines are examples or tables.
void SplitComment(const std::string& line, std::string& code, std::string& comment, size_t& column) {
  bool inString = false, inChar = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if ((inString || inChar) && c == '\\') {
      ++i;
      continue;
    }
    if (!inChar && c == '"') inString = !inString;
    if (!inString && c == '\'') inChar = !inChar;
    if (!inString && !inChar && c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
      code = line.substr(0, i);
      comment = line.substr(i + 2);
      if (!comment.empty() && comment[0] == ' ') comment.erase(0, 1);
      while (!comment.empty() && (comment.back() == ' ' || comment.back() == '\r')) comment.pop_back();
      column = i;
      return;
    }
  }
  code = line;
  comment.clear();
  column = std::string::npos;
}

bool IsSeparator(const std::string& text) {
  return text.empty() || text.rfind("--", 0) == 0 || text.rfind("==", 0) == 0;
}

std::string SnakeCase(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (std::isupper(static_cast<unsigned char>(c))) {
      bool afterLower = i > 0 && !std::isupper(static_cast<unsigned char>(name[i - 1]));
      bool beforeLower = i > 0 && i + 1 < name.size() && std::islower(static_cast<unsigned char>(name[i + 1]));
      if (i > 0 && (afterLower || beforeLower)) out += '_';
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else {
      out += c;
    }
  }
  return out;
}

// The prose of a comment block, up to its first indented (example) line.
std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) {
    if (!l.empty() && l[0] == ' ') break;
    if (l.empty()) continue;
    out += (out.empty() ? "" : " ") + l;
  }
  if (!out.empty() && out.back() == ':') out.back() = '.';
  return out;
}

// "Health: life and shield, ..." -> "Life and shield, ..."
std::string WithoutOwnName(std::string text, const std::string& name) {
  for (const std::string& prefix : {name + ": ", name + " - ", name + " is "}) {
    if (text.rfind(prefix, 0) == 0) {
      text = text.substr(prefix.size());
      if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
      break;
    }
  }
  return text;
}

void ReadHeader(const fs::path& file, std::map<std::string, ClassInfo>& classes, Helpers& helpers) {
  std::ifstream in(file);
  std::string line;
  static const std::regex classDecl(R"(^\s*(?:template\s*<[^>]*>\s*)?(?:class|struct)\s+(?:\[\[\w+\]\]\s+)?([A-Za-z_]\w*)\b[^;]*$)");
  static const std::regex memberDecl(
      R"(^\s*(?:(?:static|inline|mutable|constexpr|const)\s+)*[A-Za-z_][\w:<>,\s\*&]*?[\s\*&>]([A-Za-z_]\w*)\s*(?:=[^;]*|\{[^;]*\})?\s*;\s*$)");
  static const std::regex fieldCall(R"re(\bv\(\s*"(\w+)"\s*,\s*([A-Za-z_][\w.]*)\s*\))re");
  static const std::regex helperUse(R"(\b([A-Z]\w*)\(\s*\[)");
  static const std::regex helperDecl(R"(^\s*void\s+([A-Z]\w*)\s*\()");
  static const std::regex helperCall(R"re(\bf\(\s*"(\w+)"\s*,\s*\w+\.(\w+)\.\.\.\s*\))re");
  std::string helper;  // the helper whose body this is
  static const std::regex notMember(R"(^\s*(return|using|typedef|friend|namespace|enum|case|goto|delete|throw)\b)");

  struct Open {
    std::string path;
    int depth;
  };
  std::vector<Open> stack;
  std::vector<std::string> topLevel;  // this file's outermost classes
  std::string pendingClass, pendingSummary;
  std::vector<std::string> block;  // comment lines just above
  std::vector<std::string> opening;  // the header's opening comment
  bool openingDone = false;
  int depth = 0;
  // The member whose trailing comment may continue on the next lines.
  std::string* continued = nullptr;
  size_t continuedColumn = std::string::npos;

  while (std::getline(in, line)) {
    std::string code, comment;
    size_t column;
    SplitComment(line, code, comment, column);
    std::string trimmed = Trim(code);
    if (trimmed.empty() && column != std::string::npos) {
      if (!openingDone) {
        opening.push_back(comment);
        continue;
      }
      if (continued && column == continuedColumn) {
        *continued += " " + Trim(comment);
        continue;
      }
      continued = nullptr;
      block.push_back(comment);
      continue;
    }
    if (trimmed.empty()) {
      block.clear();
      continued = nullptr;
      if (!opening.empty()) openingDone = true;
      continue;
    }
    if (trimmed.rfind("#", 0) == 0) {
      if (trimmed.rfind("#pragma", 0) != 0) openingDone = true;
      block.clear();
      continue;
    }
    openingDone = true;
    continued = nullptr;

    std::smatch m;
    if (stack.empty() && std::regex_search(code, m, helperDecl)) helper = m[1];
    if (!helper.empty() && std::regex_search(code, m, helperCall)) helpers[helper].emplace_back(m[1], m[2]);
    if (stack.empty() && code.find('}') == 0) helper.clear();
    if (std::regex_match(code, m, classDecl)) {
      pendingClass = m[1];
      pendingSummary = Join(block);
      if (pendingSummary.empty() && stack.empty() && SnakeCase(pendingClass) == file.stem().string())
        pendingSummary = Join(opening);
    }
    if (!stack.empty() && !std::regex_search(code, notMember) && code.find('(') == std::string::npos &&
        std::regex_match(code, m, memberDecl)) {
      ClassInfo& info = classes[stack.back().path];
      std::string text = !comment.empty() ? Trim(comment) : (IsSeparator(Join(block)) ? "" : Join(block));
      if (!text.empty()) {
        std::string& slot = info.memberComments[m[1]];
        slot = text;
        if (!comment.empty()) {
          continued = &slot;
          continuedColumn = column;
        }
      }
    }
    if (!stack.empty()) {
      for (auto it = std::sregex_iterator(code.begin(), code.end(), fieldCall); it != std::sregex_iterator(); ++it) {
        ClassInfo& info = classes[stack.back().path];
        info.fields.emplace_back((*it)[1], (*it)[2]);
      }
      if (code.find("void Fields(") != std::string::npos) classes[stack.back().path].declaresFields = true;
      for (auto it = std::sregex_iterator(code.begin(), code.end(), helperUse); it != std::sregex_iterator(); ++it)
        classes[stack.back().path].helpersCalled.push_back((*it)[1]);
      if (code.find("VARNOK_OBJECT(") != std::string::npos) {
        classes[stack.back().path].declaresFields = true;
        classes[stack.back().path].registered = true;
      }
    }
    for (char c : code) {
      if (c == '{') {
        ++depth;
        if (!pendingClass.empty()) {
          std::string path = stack.empty() ? pendingClass : stack.back().path + "::" + pendingClass;
          if (stack.empty()) topLevel.push_back(path);
          stack.push_back({path, depth});
          classes[path].summary = WithoutOwnName(pendingSummary, pendingClass);
          pendingClass.clear();
        }
      } else if (c == '}') {
        if (!stack.empty() && stack.back().depth == depth) stack.pop_back();
        --depth;
      } else if (c == ';' && !pendingClass.empty() && depth >= 0) {
        // A declaration that never opened a body.
        pendingClass.clear();
      }
    }
    block.clear();
  }
  // A header of several types opens with what they are.
  for (const std::string& path : topLevel) {
    ClassInfo& info = classes[path];
    if (info.summary.empty() && info.registered) info.summary = Join(opening);
  }
}

std::string Literal(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: varnok-field-comments OUT.cpp DIR...\n";
    return 2;
  }
  std::vector<fs::path> headers;
  for (int i = 2; i < argc; ++i) {
    if (!fs::is_directory(argv[i])) {
      std::cerr << "varnok-field-comments: not a directory: " << argv[i] << "\n";
      return 1;
    }
    for (const auto& e : fs::recursive_directory_iterator(argv[i]))
      if (e.is_regular_file() && e.path().extension() == ".h") headers.push_back(e.path());
  }
  std::sort(headers.begin(), headers.end());
  std::map<std::string, ClassInfo> classes;
  Helpers helpers;
  for (const fs::path& h : headers) ReadHeader(h, classes, helpers);
  for (auto& [path, info] : classes)
    for (const std::string& h : info.helpersCalled)
      if (auto it = helpers.find(h); it != helpers.end())
        info.fields.insert(info.fields.end(), it->second.begin(), it->second.end());

  std::ostringstream out;
  out << "// Written by varnok-field-comments from the headers' comments; not to be edited.\n"
         "#include \"app/field_comments.h\"\n\n"
         "namespace Varnok::App {\n\n"
         "const std::vector<Engine::FieldComment>& FieldComments() {\n"
         "  static const std::vector<Engine::FieldComment> comments = {\n";
  size_t count = 0;
  for (const auto& [path, info] : classes) {
    if (!info.declaresFields) continue;
    if (!info.summary.empty()) {
      out << "      {" << Literal(path) << ", \"\", " << Literal(info.summary) << "},\n";
      ++count;
    }
    for (const auto& [field, member] : info.fields) {
      auto it = info.memberComments.find(member);
      if (it == info.memberComments.end()) continue;
      out << "      {" << Literal(path) << ", " << Literal(field) << ", " << Literal(it->second) << "},\n";
      ++count;
    }
  }
  out << "  };\n  return comments;\n}\n\n}  // namespace Varnok::App\n";

  // Unchanged text keeps its time stamp, so nothing rebuilds for nothing.
  std::string text = out.str();
  std::ifstream old(argv[1]);
  std::stringstream current;
  current << old.rdbuf();
  if (current.str() == text) return 0;
  std::string tmp = std::string(argv[1]) + ".tmp";
  std::ofstream(tmp) << text;
  fs::rename(tmp, argv[1]);
  std::fprintf(stderr, "varnok-field-comments: %zu comments\n", count);
  return 0;
}
