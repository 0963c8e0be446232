/*
 * Ties the event recorder, the outbox and the uploader together behind the product analytics
 * calls. The constructor opens the outbox, starts the uploader on it and gives both to the
 * recorder with a function that turns an event into upload JSON. The setters store their value and
 * call Reconfigure, which does nothing before Init and afterwards passes the combined settings to
 * the uploader. Events go to the recorder, marked with whether delivery is on.
 */
#include "engine/device/device_facts.h"
#include "engine/log.h"
#include "sdk/analytics/analytics_layers.h"
#include "sdk/analytics/event_json.h"

namespace sdk {
namespace {

// An event as the upload endpoint takes it.
std::string UploadForm(const AnalyticsEvent& event, const std::string& deviceId,
                       const std::string& insertId) {
  engine::Json json = engine::Json::object();
  json["event_type"] = event.name;
  json["device_id"] = deviceId;
  json["time"] = event.timeMs;
  json["insert_id"] = insertId;
  // A negative session id means the event belongs to no session, and the field is left out.
  if (event.sessionId >= 0) json["session_id"] = event.sessionId;
  json["event_properties"] = FieldsJson(event.fields);
  return engine::DumpJson(json);
}

}  // namespace

ProductAnalyticsLayer::ProductAnalyticsLayer(EventRecorder& recorder, Options options)
    : recorder_(recorder), options_(std::move(options)) {
  if (!options_.outboxFile.empty()) {
    Outbox::Opening opening = Outbox::Open(options_.outboxFile, options_.outboxCapacity);
    // Logged even when an outbox was opened, since a damaged file may have been replaced on the
    // way.
    if (!opening.error.empty()) engine::Log::Error("product analytics: " + opening.error);
    outbox_ = std::move(opening.outbox);
  }
  if (!outbox_) {
    // Without a file of its own the id lasts for this run only.
    deviceId_ = engine::NewGuid();
    return;
  }
  deviceId_ = outbox_->DeviceId();
  uploader_ = std::make_unique<Uploader>(*outbox_);
  recorder_.AttachOutbox(outbox_.get(), uploader_.get(),
                         [id = deviceId_](const AnalyticsEvent& event, const std::string& insert) {
                           return UploadForm(event, id, insert);
                         });
}

ProductAnalyticsLayer::~ProductAnalyticsLayer() {
  // What is recorded reaches the outbox before it closes; undelivered events wait
  // there for the next run.
  recorder_.Flush();
  recorder_.AttachOutbox(nullptr, nullptr, {});
  // The uploader goes first: it holds a reference to the outbox, and its destructor joins the
  // thread that reads from it.
  uploader_.reset();
  outbox_.reset();
}

void ProductAnalyticsLayer::SetServerUrl(std::string url) {
  serverUrl_ = std::move(url);
  Reconfigure();
}

// Leaves delivering_ alone: events are still recorded as meant for delivery while the uploader
// holds them back.
void ProductAnalyticsLayer::SetOffline(bool offline) {
  options_.upload.offline = offline;
  Reconfigure();
}

void ProductAnalyticsLayer::SetLogging(bool on) {
  logging_ = on;
  Reconfigure();
}

void ProductAnalyticsLayer::Init(std::string apiKey) {
  apiKey_ = std::move(apiKey);
  initialized_ = true;
  // The session id is the wall-clock time in milliseconds at this call.
  if (sessions_) sessionId_ = WallClockMs();
  Reconfigure();
  if (!delivering_)
    engine::Log::Info(outbox_ ? "product analytics: no API key or server address; events are "
                                "recorded here and not sent"
                              : "product analytics: no outbox; events are recorded here and "
                                "not sent");
}

void ProductAnalyticsLayer::Reconfigure() {
  if (!initialized_) return;
  // Worked out anew on each change, so an address set after Init turns delivery on then.
  delivering_ = uploader_ && !apiKey_.empty() && !serverUrl_.empty();
  if (!uploader_) return;
  UploadOptions upload = options_.upload;
  // Without delivery the uploader gets neither address nor key, and its thread sleeps until the
  // next Configure or Wake.
  upload.url = delivering_ ? serverUrl_ : "";
  upload.apiKey = delivering_ ? apiKey_ : "";
  upload.logging = logging_;
  uploader_->Configure(std::move(upload));
}

void ProductAnalyticsLayer::LogEvent(std::string eventType, EventFields properties) {
  if (!initialized_) {
    engine::Log::Info("product analytics: event \"" + eventType +
                      "\" dropped, the SDK is not initialised yet");
    return;
  }
  recorder_.Record(AnalyticsService::Product, std::move(eventType), std::move(properties),
                   delivering_, sessionId_);
}

}  // namespace sdk
