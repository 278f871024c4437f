#include "backend/login/hot_update_module.h"

#include <stdexcept>

namespace Varnok3 {

void LoadHotUpdateModule(std::string_view, const std::string&, const std::string&) {
  throw std::runtime_error("not available: the hot-update module bridge (RuntimeBehaviour.LoadRuntime)");
}

}  // namespace Varnok3
