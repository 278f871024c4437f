/*
 * Writes a login record, reads it back, then puts variants of the file on disk that must not load.
 * Load returns an optional and gives the reason for an empty one through its status argument, so
 * both are checked after each change. The record names the device it was written on and is
 * encrypted on disk, which is why the test decrypts the raw bytes before it compares the JSON.
 */
#include "backend/login/login_cache.h"

#include <filesystem>
#include <fstream>

#include "backend/crypto/crypto.h"
#include "engine/core/atomic_file.h"
#include "logging/event_logger.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

using Varnok3::LoginCache;
using Status = LoginCache::Status;

using LoginCacheTest = TestWorld;

TEST_F(LoginCacheTest, OpensOnlyOnTheDeviceThatWroteIt) {
  LoginCache::Status status;
  EXPECT_FALSE(LoginCache::Load(&status));
  EXPECT_EQ(status, Status::MISSING);

  ASSERT_TRUE(LoginCache::Save(std::nullopt, {"Android:a", "Google:g"}));
  std::optional<LoginCache> cache = LoginCache::Load(&status);
  ASSERT_TRUE(cache);
  EXPECT_EQ(status, Status::OK);
  EXPECT_EQ(cache->DeviceId, Varnok3::Logger::GetDeviceId());
  EXPECT_FALSE(cache->LoginId);
  EXPECT_EQ(cache->Logins, (std::vector<std::string>{"Android:a", "Google:g"}));
  // Sealed: the file holds no readable JSON; a missing member is written as null.
  auto bytes = Engine::ReadWholeFile(LoginCache::Path());
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()).find("Logins"), std::string::npos);
  EXPECT_EQ(Varnok3::AsText(*Varnok3::Crypto::Decrypt(*bytes)),
            R"({"DeviceId":")" + *Varnok3::Logger::GetDeviceId() + R"(","LoginId":null,"Logins":["Android:a","Google:g"]})");

  struct Case {
    std::string plain;
    bool sealed;
    Status status;
  };
  const Case cases[] = {
      {R"({"DeviceId":"another-device","LoginId":"Android:x","Logins":[]})", true, Status::OTHER_DEVICE},
      {R"({"DeviceId":5})", true, Status::DAMAGED},
      {"not json", true, Status::DAMAGED},
      {R"({"DeviceId":null,"LoginId":"Android:x","Logins":[]})", false, Status::DAMAGED},  // not sealed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    // Encrypting the sealed rows takes them past decryption, so they fail on the device id, the
    // type of a member or the JSON itself. The last row is well-formed JSON written as plain bytes
    // and fails for want of the seal.
    std::vector<uint8_t> file = c.sealed ? *Varnok3::Crypto::Encrypt(c.plain) : Varnok3::ToBytes(c.plain);
    ASSERT_TRUE(Engine::WriteFileAtomically(LoginCache::Path(), file));
    EXPECT_FALSE(LoginCache::Load(&status));
    EXPECT_EQ(status, c.status);
  }
  LoginCache::Clear();
  EXPECT_FALSE(std::filesystem::exists(LoginCache::Path()));
}

}  // namespace
}  // namespace Varnok::Testing
