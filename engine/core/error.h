#pragma once
#include <stdexcept>
#include <string>

namespace Varnok::Engine {

// Bad content: the message names the file, the object path and the field.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A content error met again through a reference to the file that has it,
// after the first meeting was reported (collecting loads skip it quietly).
class ReportedContentError : public ContentError {
 public:
  using ContentError::ContentError;
};

// A feature that exists in the interface but is not provided by this build.
class NotAvailableError : public std::runtime_error {
 public:
  explicit NotAvailableError(const std::string& what) : std::runtime_error("not available: " + what) {}
};

}  // namespace Varnok::Engine
