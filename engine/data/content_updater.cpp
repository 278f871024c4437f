/*
 * Fetches the server's content catalogue and the files it lists, and switches the catalog over
 * once they are all there. Each public call returns a ContentOperation; those that have to wait
 * sit in active_, where Poll moves them on without blocking. A fetched catalogue becomes remote_,
 * UpdateCatalogues makes it pending_, and size queries and downloads then take their keys from it.
 * CommitIfComplete ends the sequence by handing pending_ to the cache and the catalog.
 */
#include "engine/data/content_updater.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/core/error.h"
#include "engine/core/settings.h"
#include "engine/core/sha256.h"
#include "engine/data/catalog.h"
#include "engine/data/content_cache.h"
#include "engine/net/http_request.h"

namespace Varnok::Engine {

namespace fs = std::filesystem;

namespace {
// 16 MiB. The catalogue's length is not known beforehand, so it gets a fixed limit, while each
// file is limited to the size in its entry.
constexpr size_t kMaxCatalogueBytes = size_t{16} << 20;

// Percent-encodes every byte of a path but unreserved ones and "/".
std::string EscapePath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The byte must be unsigned: 0xC3 gives the indexes 12 and 3 and so "%C3", where a negative char
  // would index outside kHex.
  for (unsigned char c : path) {
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                c == '_' || c == '~' || c == '/';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// For messages only; comparisons use the whole digest.
std::string Short(const std::string& digest) { return digest.substr(0, 12); }
}  // namespace

// ---- operation ----

int64_t ContentOperation::DownloadedBytes() const {
  int64_t n = finishedBytes_;
  // Each transfer counts for at most its entry's size, so an overlong answer cannot push the sum
  // past the total.
  for (const Transfer& t : running_)
    n += std::min<int64_t>(static_cast<int64_t>(t.request->ResponseBody().size()), t.entry.size);
  return n;
}

float ContentOperation::PercentComplete() const {
  // Also keeps a total of 0 from being divided by. A failed operation reports 1 as well, so
  // success has to be asked for separately.
  if (done_ || totalBytes_ <= 0) return 1.0f;
  return static_cast<float>(static_cast<double>(DownloadedBytes()) / static_cast<double>(totalBytes_));
}

// The one way an operation ends; an empty error means success. Open requests are aborted and the
// queue is dropped, so nothing goes on after a failure.
void ContentOperation::Finish(std::string error) {
  for (Transfer& t : running_) t.request->Abort();
  running_.clear();
  queue_.clear();
  catalogueRequest_.reset();
  error_ = std::move(error);
  done_ = true;
}

// ---- updater ----

std::string ContentUpdater::UrlFromSettings() {
  std::string url = Settings::GetString("content.url", "");
  if (url.empty()) {
    std::string rpc = Settings::GetString("backend.rpcUrl", "http://127.0.0.1:8780");
    size_t scheme = rpc.find("://");
    // The search starts behind "://" so that its slashes are not taken for the path: with "http"
    // the scheme is found at 4 and the search starts at 7. If no slash follows, substr keeps the
    // whole text.
    size_t path = rpc.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    url = rpc.substr(0, path) + "/content";
  }
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

ContentUpdater::ContentUpdater(Catalog& catalog, ContentCache& cache, std::string url)
    : catalog_(catalog), cache_(cache), url_(std::move(url)) {
  while (!url_.empty() && url_.back() == '/') url_.pop_back();
  // Kept within 1 to 16. With 0 no transfer would ever start and a download with queued files
  // would never finish.
  int64_t parallel = Settings::GetInt("content.parallelDownloads", 4);
  parallel_ = static_cast<int>(std::clamp<int64_t>(parallel, 1, 16));
  // Without a current engine nothing calls Poll each frame, and the owner has to do it.
  if (Engine* e = Engine::TryCurrent()) {
    e->AddSystem(this);
    registered_ = true;
  }
}

ContentUpdater::~ContentUpdater() {
  // Callers may still hold these operations; ending them with an error keeps anyone from waiting
  // on them forever.
  for (auto& op : active_)
    if (!op->IsDone()) op->Finish("the content update was stopped");
  if (registered_)
    if (Engine* e = Engine::TryCurrent()) e->RemoveSystem(this);
}

void ContentUpdater::StartCatalogueFetch(ContentOperation& op) {
  op.catalogueRequest_ = HttpRequest::Get(url_ + "/catalogue");
  op.catalogueRequest_->SetMaxResponseBytes(kMaxCatalogueBytes);
  op.catalogueRequest_->Send();
}

std::shared_ptr<ContentOperation> ContentUpdater::CheckForUpdates() {
  auto op = std::make_shared<ContentOperation>();
  StartCatalogueFetch(*op);
  active_.push_back(op);
  return op;
}

std::shared_ptr<ContentOperation> ContentUpdater::UpdateCatalogues() {
  auto op = std::make_shared<ContentOperation>();
  op->takeCatalogue_ = true;
  // A catalogue already fetched, for instance by CheckForUpdates, is taken as it is. The operation
  // still finishes only at the next Poll.
  if (!remote_) StartCatalogueFetch(*op);
  active_.push_back(op);
  return op;
}

std::vector<ContentCatalogue::Entry> ContentUpdater::EntriesOf(const std::vector<std::string>& keys,
                                                               std::string& error) const {
  // A catalogue that was taken but not yet applied goes before the served one, so sizes and
  // downloads refer to the new content.
  const ContentCatalogue* c = pending_ ? pending_.get() : catalog_.GetContentCatalogue();
  std::vector<ContentCatalogue::Entry> out;
  if (!c) {
    error = "no content catalogue to take the keys from";
    return out;
  }
  std::set<std::string> seen;
  for (const std::string& key : keys) {
    if (!seen.insert(key).second) continue;  // keys merge as a union
    const ContentCatalogue::Entry* e = c->Find(key);
    if (!e) {
      error = "the content catalogue has no key '" + key + "'";
      return {};
    }
    out.push_back(*e);
  }
  return out;
}

// Remembers each answer, present or not, so a file is hashed at most once here. The digest is part
// of the key, so a new version of the same path is looked up afresh.
bool ContentUpdater::IsAvailable(const ContentCatalogue::Entry& entry) {
  std::string key = entry.path + " " + entry.sha256;
  auto it = available_.find(key);
  if (it != available_.end()) return it->second;
  bool present = cache_.Holds(entry);
  if (!present) {
    // The build's own file serves when it is the same.
    fs::path own = fs::path(catalog_.Root()) / entry.path;
    std::error_code ec;
    present = fs::is_regular_file(own, ec) && static_cast<int64_t>(fs::file_size(own, ec)) == entry.size &&
              Sha256HexOfFile(own.string()) == entry.sha256;
  }
  available_[key] = present;
  return present;
}

// True means that nothing failed, not that the catalogue was applied. Every pending entry counts,
// not only the keys just asked for, so a partial download leaves it pending.
bool ContentUpdater::CommitIfComplete(std::string& error) {
  if (!pending_) return true;
  for (const auto& e : pending_->Entries())
    if (!IsAvailable(e)) return true;  // still missing files: keep it pending
  if (!cache_.Commit(*pending_, &error)) {
    error = "cannot apply the new content: " + error;
    return false;
  }
  cache_.ApplyTo(catalog_);
  pending_.reset();
  return true;
}

// Finishes before it returns and so never enters active_.
std::shared_ptr<ContentOperation> ContentUpdater::GetDownloadSize(const std::vector<std::string>& keys) {
  auto op = std::make_shared<ContentOperation>();
  std::string error;
  std::vector<ContentCatalogue::Entry> entries = EntriesOf(keys, error);
  if (!error.empty()) {
    op->Finish(error);
    return op;
  }
  for (const auto& e : entries)
    if (!IsAvailable(e)) op->size_ += e.size;
  // Nothing to fetch: the new catalogue can be applied now.
  if (op->size_ == 0 && !CommitIfComplete(error)) {
    op->Finish(error);
    return op;
  }
  op->Finish();
  return op;
}

std::shared_ptr<ContentOperation> ContentUpdater::DownloadDependencies(const std::vector<std::string>& keys) {
  auto op = std::make_shared<ContentOperation>();
  op->downloading_ = true;
  std::string error;
  std::vector<ContentCatalogue::Entry> entries = EntriesOf(keys, error);
  if (!error.empty()) {
    op->Finish(error);
    return op;
  }
  for (const auto& e : entries)
    if (!IsAvailable(e)) {
      op->queue_.push_back(e);
      op->totalBytes_ += e.size;
    }
  active_.push_back(op);
  // Starts the first transfers without waiting for a frame. With nothing queued the operation is
  // already done on return.
  AdvanceDownload(*op);
  return op;
}

void ContentUpdater::AdvanceCatalogue(ContentOperation& op) {
  if (op.catalogueRequest_) {
    if (!op.catalogueRequest_->IsDone()) return;
    // Moved out of the operation, so the request outlives Finish and its body can still be read.
    std::shared_ptr<HttpRequest> r = std::move(op.catalogueRequest_);
    std::string source = "content catalogue " + r->Url();
    if (r->IsError()) return op.Finish(source + ": " + r->Error());
    try {
      // Assigned only if parsing succeeds; a broken answer leaves the earlier catalogue in place.
      remote_ = std::make_shared<const ContentCatalogue>(ContentCatalogue::Parse(r->ResponseBody(), source));
    } catch (const ContentError& e) {
      return op.Finish(e.what());
    }
  }
  if (!remote_) return op.Finish("no content catalogue was fetched");
  if (op.takeCatalogue_) {
    pending_ = remote_;
    for (const auto& e : pending_->Entries()) op.keys_.push_back(e.path);
  } else {
    const ContentCatalogue* served = catalog_.GetContentCatalogue();
    // Equal versions leave the keys empty, which together with success means up to date.
    if (!served || served->Version() != remote_->Version()) op.keys_.push_back("content");
  }
  op.Finish();
}

// Collects finished transfers, refills the free places from the queue, and ends the operation when
// both lists are empty. The first bad file ends it at once, but files stored before that stay in
// the cache.
void ContentUpdater::AdvanceDownload(ContentOperation& op) {
  for (size_t i = 0; i < op.running_.size();) {
    ContentOperation::Transfer& t = op.running_[i];
    if (!t.request->IsDone()) {
      ++i;
      continue;
    }
    // Copied because t refers to the element erased below. After the erase the next transfer moves
    // into place i, so i is not advanced.
    const ContentCatalogue::Entry entry = t.entry;
    std::shared_ptr<HttpRequest> r = t.request;
    op.running_.erase(op.running_.begin() + static_cast<std::ptrdiff_t>(i));
    if (r->WasTooLarge())
      return op.Finish(fmt::format("content file '{}' does not match the catalogue (longer than its {} bytes): nothing "
                                   "was replaced",
                                   entry.path, entry.size));
    if (r->IsError()) return op.Finish(fmt::format("content file '{}': {}", entry.path, r->Error()));
    const std::string& body = r->ResponseBody();
    std::string digest = Sha256Hex(body);
    if (static_cast<int64_t>(body.size()) != entry.size || digest != entry.sha256)
      return op.Finish(fmt::format(
          "content file '{}' does not match the catalogue (got {} bytes with SHA-256 {}…, expected {} bytes with "
          "{}…): nothing was replaced",
          entry.path, body.size(), Short(digest), entry.size, Short(entry.sha256)));
    std::string error;
    if (!cache_.Store(entry, body, &error)) return op.Finish("content file '" + entry.path + "': " + error);
    // Replaces the "not present" remembered when the file was queued; without this
    // CommitIfComplete would go on seeing it as missing.
    available_[entry.path + " " + entry.sha256] = true;
    op.finishedBytes_ += entry.size;
  }
  // With a limit of 4, three running and two queued, one more starts and one stays queued.
  while (static_cast<int>(op.running_.size()) < parallel_ && !op.queue_.empty()) {
    ContentOperation::Transfer t{op.queue_.front(), HttpRequest::Get(url_ + "/files/" + EscapePath(op.queue_.front().path))};
    op.queue_.erase(op.queue_.begin());
    // A longer answer cannot be the file.
    t.request->SetMaxResponseBytes(static_cast<size_t>(t.entry.size));
    t.request->Send();
    op.running_.push_back(std::move(t));
  }
  if (op.running_.empty() && op.queue_.empty()) {
    std::string error;
    if (!CommitIfComplete(error)) return op.Finish(error);
    op.Finish();
  }
}

void ContentUpdater::Poll() {
  // By index: finishing one may start another.
  for (size_t i = 0; i < active_.size(); ++i) {
    // A copy of the pointer, which stays valid if active_ grows and moves its elements meanwhile.
    std::shared_ptr<ContentOperation> op = active_[i];
    if (op->IsDone()) continue;
    if (!op->downloading_) {
      AdvanceCatalogue(*op);
      continue;
    }
    AdvanceDownload(*op);
  }
  // Removed after the loop so that its indexes hold. Callers keep their results through their own
  // pointers.
  active_.erase(std::remove_if(active_.begin(), active_.end(), [](const auto& op) { return op->IsDone(); }),
                active_.end());
}

}  // namespace Varnok::Engine
