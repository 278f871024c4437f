#pragma once
// Where the script host reports the failures it contains (a script that
// fails to load, a handler that raises): the event logger's LogException,
// which development builds write as "LogException {message}\n{failure}".
#include <string_view>

namespace Varnok::Engine {
class Object;
}

namespace Varnok::Lua {

// `message` names the context ("SceneObject=Gate"), `failure` is the error.
void LogException(std::string_view message, std::string_view failure, const Engine::Object* context);

}  // namespace Varnok::Lua
