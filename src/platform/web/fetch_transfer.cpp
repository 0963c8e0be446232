/*
 * Carries one HTTP request through the page's dockside_fetch functions, by polling. Make checks
 * the call and either starts a fetch or returns a transfer that is already done, with an error.
 * Done reads the fetch's state and, once it has ended, copies the outcome out and drops it; Cancel
 * and the destructor drop one that is still held. A nonzero id_ means there is a fetch to drop, so
 * Done and Cancel set it to 0 afterwards.
 */
#include "fetch_transfer.h"

#include <algorithm>
#include <cmath>

#include "engine/net/url.h"

extern "C" {
int dockside_fetch_start(const char* method, const char* url, const char* headers, const char* body,
                         int bodyLength, double timeoutMs, double maxBytes, int lasting);
int dockside_fetch_state(int id);
int dockside_fetch_status(int id);
int dockside_fetch_body_length(int id);
void dockside_fetch_body_copy(int id, char* into);
int dockside_fetch_error_length(int id);
void dockside_fetch_error_copy(int id, char* into, int size);
void dockside_fetch_drop(int id, int cancel);
}

namespace engine {
namespace {

// Bits of one state: 5 is an end by timeout, and a reason counts only once kDone is set.
enum State { kDone = 1, kTooLarge = 2, kTimedOut = 4, kFailed = 8 };

}  // namespace

std::unique_ptr<FetchTransfer> FetchTransfer::Make(HttpCall call, const HttpOptions& options,
                                                   bool lasting) {
  std::unique_ptr<FetchTransfer> t(new FetchTransfer);
  const UrlCheck check = CheckUrl(call.url);
  t->address_ = check.address;
  t->what_ = RequestName(call.method, check.address);
  t->lasting_ = lasting;
  std::string refusal = check.refusal;
  // The first refusal stands; later headers do not replace it.
  for (const HttpHeader& header : call.headers)
    if (refusal.empty()) refusal = CheckHeader(header);
  if (refusal.empty() && lasting && call.body.size() > kLastingBodyBytes)
    refusal = "a request that outlives the page sends at most " +
              std::to_string(kLastingBodyBytes) + " bytes";
  if (!refusal.empty()) {
    t->error_ = t->what_ + ": " + refusal;
    t->done_ = true;
    return t;
  }
  // Name and value on lines of their own: neither can hold a line break (CheckHeader).
  std::string headers;
  for (const HttpHeader& header : call.headers) headers += header.name + "\n" + header.value + "\n";
  t->maxBytes_ = AnswerCap(call, options);
  t->timeoutSeconds_ = options.timeoutSeconds;
  const bool post = std::string_view(call.method) == "POST";
  // A body length of -1 marks a call that is not a POST, while a POST with an empty body passes 0.
  // The timeout is in whole milliseconds, at least 1: 2.5 seconds gives 2500, 0.0002 gives 1.
  t->id_ = dockside_fetch_start(call.method, call.url.c_str(), headers.c_str(), call.body.data(),
                                post ? static_cast<int>(call.body.size()) : -1,
                                std::max(1.0, std::round(options.timeoutSeconds * 1000.0)),
                                static_cast<double>(t->maxBytes_), lasting ? 1 : 0);
  return t;
}

FetchTransfer::~FetchTransfer() {
  // A lasting fetch is let go without a cancel here; an explicit Cancel passes 1 for either kind.
  if (id_) dockside_fetch_drop(id_, lasting_ ? 0 : 1);
}

void FetchTransfer::Cancel(const std::string& why) {
  if (done_) return;
  if (id_) dockside_fetch_drop(id_, 1);
  id_ = 0;
  done_ = true;
  error_ = what_ + ": " + why;
}

bool FetchTransfer::Done() {
  if (done_) return true;
  const int state = dockside_fetch_state(id_);
  if (!(state & kDone)) return false;
  done_ = true;
  status_ = dockside_fetch_status(id_);
  if (state & kTooLarge) {
    error_ = TooLargeError(what_, maxBytes_);
  } else if (state & kTimedOut) {
    error_ = TimeoutError(what_, timeoutSeconds_);
  } else if (state & kFailed) {
    // The buffer has one byte more than the text, cut off after the copy: length 20 gives 21, then
    // 20.
    std::string why(static_cast<size_t>(dockside_fetch_error_length(id_)) + 1, '\0');
    dockside_fetch_error_copy(id_, why.data(), static_cast<int>(why.size()));
    why.resize(why.size() - 1);
    error_ = what_ + ": " + why;
  } else {
    received_.resize(static_cast<size_t>(dockside_fetch_body_length(id_)));
    if (!received_.empty()) dockside_fetch_body_copy(id_, received_.data());
    // The cap is the game's rule, whatever the bridge read.
    if (received_.size() > maxBytes_) {
      received_.clear();
      error_ = TooLargeError(what_, maxBytes_);
    } else {
      answered_ = true;
      error_ = StatusError(what_, status_);
    }
  }
  // The reads above go by id_, so the drop comes after them.
  dockside_fetch_drop(id_, 0);
  id_ = 0;
  return true;
}

}  // namespace engine
