/*
 * Turns the command line into an Options value and holds the --help text. ParseOptions walks the
 * arguments once, left to right; a flag that needs a value takes the next argument, and numbers go
 * through Number, which checks form and range. A bad argument throws std::invalid_argument naming
 * the flag, which main prints before it exits with 2. A new flag needs both a branch in
 * ParseOptions and an entry in the help text.
 */
#include "devserver/options.h"

#include <charconv>
#include <stdexcept>

namespace Varnok::DevServer {

namespace {

// Both bounds are included. T must be wide enough for them: the clock offset uses int64_t because
// its bound of 2^40 does not fit a 32-bit int.
template <class T>
T Number(const std::string& flag, const std::string& text, T min, T max) {
  T v{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Text left over counts as an error: for "80x" parsing stops at the x, short of the end, so the
  // value is refused. Empty text, a leading space or a plus sign fail too, as from_chars accepts
  // none of them, and a number too large for T is reported through ec rather than wrapped.
  if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max)
    throw std::invalid_argument(flag + ": expected a whole number from " + std::to_string(min) + " to " +
                                std::to_string(max) + ", got '" + text + "'");
  return v;
}

}  // namespace

std::string HelpText() {
  // The raw string ends at the first closing parenthesis followed directly by a double quote, so
  // the text must not contain that pair. The defaults in it are typed by hand, not read from
  // Options, so a changed default must be changed here as well.
  return R"(varnok-devserver: the development backend of the Varnok client.
Listens on 127.0.0.1 only and answers the sealed RPC endpoint
"/VarnokBackend-ORVOSDK" the way the client seals it.

Usage: varnok-devserver [flags]

  --port N             port to listen on (default 8780); 0 picks a free port
  --db PATH            SQLite database file (default varnok-devserver.sqlite;
                       ":memory:" keeps nothing after exit)
  --content DIR        directory with game_config.json and player_data.json,
                       the texts a login returns (default content/backend)
  --content-root DIR   directory served as the content catalogue: GET
                       /content/catalogue lists every file with its size and
                       SHA-256 (made at start), GET /content/files/<path>
                       serves one (default: content, when it exists)
  --settings FILE      the client's settings file; its "backend" section holds
                       the cipher secrets (default: the development defaults)
  --min-version X.Y    oldest client version served: another major version is
                       answered "InvalidMajorVersion", an older minor version
                       "InvalidMinorVersion" (default 3.1)
  --patch-version V    patch version announced in every answer (default none)
  --server-version V   server version announced with it (default none)
  --store-url URL      value of "X-Varnok-Store-Url" (default this server's
                       /store page)
  --clock-offset S     seconds added to the clock the server reports
  --inspect            serve GET /dev/players/<id>, GET /dev/requests,
                       GET /dev/content and GET /dev/sdk (unsealed JSON, for
                       tests)
  --quiet              no request lines on standard error
  --help               this text

Limits (a request past them is refused, its connection closed):
  --body-limit-kb K    largest request body as received (default 4096)
  --inflate-limit-kb K largest size a body may inflate to, with
                       "Content-Encoding" or "X-Varnok-Gzip" (default 16384)
  --io-timeout-ms M    longest wait for one read or write (default 2000); a
                       client that sends or reads nothing for that long is
                       dropped
  --workers N          connections served at once (default 64): slow
                       clients hold one each until they are dropped

Development platform SDK (its services under /sdk/):
  --sdk-minors         accounts made from now on are minors (anti-addiction)
  --sdk-allowance S    seconds a minor may play until the next check
                       (default 3600)

Fault injection, for tests (counted over requests to the RPC path):
  --fail-first N       answer the first N requests with HTTP 503
  --drop-first N       then drop the connection of the next N requests
  --corrupt-first N    then send N answers whose sealed body is damaged
  --delay-ms M         delay every answer by M milliseconds

At start the server prints "listening on http://127.0.0.1:<port>" on
standard output; SIGINT or SIGTERM stops it.
)";
}

// A repeated flag keeps its last value. --help does not end the walk, so a bad flag after it still
// throws.
Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    // A reference to the element itself, so it still names the flag after value() has moved i on.
    const std::string& flag = args[i];
    auto value = [&]() -> const std::string& {
      // The next argument is taken whatever it looks like, which lets "--clock-offset -60" work; a
      // flag in last place has none and throws.
      if (i + 1 >= args.size()) throw std::invalid_argument(flag + ": missing value");
      return args[++i];
    };
    // The two size limits are given in KB and shifted to bytes: "--body-limit-kb 4096" stores 4096
    // << 10 = 4194304. Their minimum of 1 refuses a limit of zero.
    if (flag == "--help" || flag == "-h") o.help = true;
    else if (flag == "--port") o.port = Number<int>(flag, value(), 0, 65535);
    else if (flag == "--db") o.database = value();
    else if (flag == "--content") o.contentDir = value();
    else if (flag == "--content-root") o.contentRoot = value();
    else if (flag == "--settings") o.settingsFile = value();
    else if (flag == "--min-version") o.minVersion = value();
    else if (flag == "--patch-version") o.patchVersion = value();
    else if (flag == "--server-version") o.serverVersion = value();
    else if (flag == "--store-url") o.storeUrl = value();
    else if (flag == "--clock-offset") o.clockOffset = Number<int64_t>(flag, value(), -(int64_t{1} << 40), int64_t{1} << 40);
    else if (flag == "--fail-first") o.failFirst = Number<int>(flag, value(), 0, 1 << 30);
    else if (flag == "--drop-first") o.dropFirst = Number<int>(flag, value(), 0, 1 << 30);
    else if (flag == "--corrupt-first") o.corruptFirst = Number<int>(flag, value(), 0, 1 << 30);
    else if (flag == "--delay-ms") o.delayMs = Number<int>(flag, value(), 0, 3600000);
    else if (flag == "--sdk-minors") o.sdkMinors = true;
    else if (flag == "--sdk-allowance") o.sdkAllowance = Number<int>(flag, value(), 0, 1 << 30);
    else if (flag == "--body-limit-kb") o.bodyLimit = Number<size_t>(flag, value(), 1, size_t{1} << 22) << 10;
    else if (flag == "--inflate-limit-kb") o.inflateLimit = Number<size_t>(flag, value(), 1, size_t{1} << 22) << 10;
    else if (flag == "--io-timeout-ms") o.ioTimeoutMs = Number<int>(flag, value(), 10, 600000);
    else if (flag == "--workers") o.workers = Number<int>(flag, value(), 1, 4096);
    else if (flag == "--inspect") o.inspect = true;
    else if (flag == "--quiet") o.quiet = true;
    else throw std::invalid_argument("unknown flag '" + flag + "' (see --help)");
  }
  // Text values are returned unchecked: main parses minVersion and looks for a content root when
  // none was given.
  return o;
}

}  // namespace Varnok::DevServer
