#pragma once
// PlatformSdkError: the platform SDK library cannot be used (it does not
// load, lacks an entry point, or is not configured). The message names the
// library's path and what is missing.
#include <stdexcept>

namespace OrvoSdk {

class PlatformSdkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace OrvoSdk
