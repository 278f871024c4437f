/*
 * Calls StaticType once for HttpClient, Loader and RuntimeBehaviour so that their types get
 * registered.
 */
#include "backend/register_types.h"

#include "backend/http/http_client.h"
#include "backend/loader.h"
#include "backend/runtime/runtime_behaviour.h"

namespace Varnok3 {

void RegisterBackendTypes() {
  HttpClient::StaticType();
  Loader::StaticType();
  RuntimeBehaviour::StaticType();
}

}  // namespace Varnok3
