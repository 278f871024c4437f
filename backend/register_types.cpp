#include "backend/register_types.h"

#include "backend/http/http_client.h"
#include "backend/loader.h"

namespace Varnok3 {

void RegisterBackendTypes() {
  HttpClient::StaticType();
  Loader::StaticType();
}

}  // namespace Varnok3
