#include "backend/register_types.h"

#include "backend/http/http_client.h"

namespace Varnok3 {

void RegisterBackendTypes() { HttpClient::StaticType(); }

}  // namespace Varnok3
