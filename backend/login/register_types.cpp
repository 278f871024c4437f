/*
 * Calls StaticType on both screens' component classes and leaves the results unused.
 */
#include "backend/login/register_types.h"

#include "backend/login/account_controller.h"
#include "backend/login/login_controller.h"

namespace Varnok3 {

void RegisterLoginTypes() {
  LoginController::StaticType();
  AccountController::StaticType();
}

}  // namespace Varnok3
