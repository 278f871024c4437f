#pragma once
// DataNode: a read-only view of one value of a parsed content document, and
// DumpContext: a writer for dumps. Both keep the JSON library out of headers.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Varnok::Engine {

class Object;

class DataNode {
 public:
  DataNode() = default;
  explicit DataNode(const void* json) : json_(json) {}

  bool IsMissing() const { return json_ == nullptr; }
  bool IsNull() const;
  bool IsObject() const;
  bool IsArray() const;
  bool IsNumber() const;
  bool IsInteger() const;
  bool IsBool() const;
  bool IsString() const;

  size_t Size() const;
  DataNode At(size_t i) const;
  DataNode Get(std::string_view key) const;  // missing node when absent
  std::vector<std::string> Keys() const;

  double AsNumber() const;
  int64_t AsInteger() const;
  bool AsBool() const;
  std::string AsString() const;
  // A short rendering of the value for error messages.
  std::string Describe() const;
  // The whole value as JSON text.
  std::string Dump() const;

  const void* Raw() const { return json_; }

 private:
  const void* json_ = nullptr;
};

// An owned parsed document.
class DataDocument {
 public:
  // Throws ContentError naming `source` on malformed text.
  static DataDocument Parse(std::string_view text, const std::string& source);
  DataDocument();
  DataDocument(DataDocument&&) noexcept;
  DataDocument& operator=(DataDocument&&) noexcept;
  ~DataDocument();
  DataNode Root() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class DumpContext {
 public:
  DumpContext();
  ~DumpContext();
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  void Key(std::string_view key);
  void Null();
  void Bool(bool v);
  void Integer(int64_t v);
  void Number(double v);
  void String(std::string_view v);
  // The document written so far, as indented JSON.
  std::string Text(int indent = 2) const;
  // The same with arrays of plain values (positions, colours, numbers) on
  // one line, for reading.
  std::string CompactText() const;
  // The whole document on one line, spaced for reading, whole numbers
  // without a fraction ({"a": [1, 2.5]}).
  std::string LineText() const;

  // Writes references its own way (an object path, an asset address); when
  // it returns false, or none is set, a reference is written as its target's
  // type, name and instance id.
  using ReferenceWriter = std::function<bool(DumpContext&, const Object& target)>;
  void SetReferenceWriter(ReferenceWriter writer) { referenceWriter_ = std::move(writer); }
  const ReferenceWriter& GetReferenceWriter() const { return referenceWriter_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  ReferenceWriter referenceWriter_;
};

}  // namespace Varnok::Engine
