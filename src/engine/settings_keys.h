/*
 * Describes each setting as a constant record, gathers the records in kAll and reads values
 * through them. Value looks a record's name up in a Settings object and gives its fallback when
 * the name is absent, while IsSecret searches kAll by name. Values stay text throughout, so
 * numeric and boolean fallbacks are written as strings, in the form LoadText stores. A new setting
 * has to be added to kAll as well as declared, or IsSecret takes it for an unknown name.
 */
#pragma once
// Every setting the game reads, with the value it takes when the settings file leaves
// it out. Keys and ids are never written here: they come with the build's settings
// file, and an empty one switches its service (or ad format) off.

#include <array>
#include <string>
#include <string_view>

#include "engine/settings.h"

namespace engine::setting {

// Read from the data folder when no --settings file is given.
inline constexpr std::string_view kSettingsFileName = "settings.json";

// Holds views, not copies: the text must outlive the record, as the string literals below do.
// Three fields share one type, so a swapped name and fallback would still compile.
struct SettingKey {
  std::string_view name;
  // Applies only when the name is absent. If the file gives "ads.network.init_s" as an empty
  // string, Value returns that empty string, not "0.2".
  std::string_view fallback;
  bool secret;  // a key: never logged, never printed
  std::string_view meaning;
};

// Marked secret, as kAnalyticsApiKey is; the ad-unit ids that follow are not, so IsSecret answers
// false for them.
inline constexpr SettingKey kAdsSdkKey{"ads.sdk_key", "", true, "key of the ad-mediation SDK"};
inline constexpr SettingKey kAdsBannerUnit{"ads.banner_unit", "", false,
                                           "ad-unit id of the banner"};
inline constexpr SettingKey kAdsInterstitialUnit{"ads.interstitial_unit", "", false,
                                                 "ad-unit id of the interstitial"};
inline constexpr SettingKey kAdsRewardedUnit{"ads.rewarded_unit", "", false,
                                             "ad-unit id of the rewarded ad"};
inline constexpr SettingKey kAdsAppOpenUnit{"ads.app_open_unit", "", false,
                                            "ad-unit id of the app-open ad"};
inline constexpr SettingKey kAdsMrecUnit{"ads.mrec_unit", "", false,
                                         "ad-unit id of the medium rectangle (MREC)"};
inline constexpr SettingKey kAdsAsyncWithRemote{
    "ads.async_with_remote", "true", false,
    "true: ads stay switched off until the first remote-flag fetch has ended"};
// The file may give a JSON false or the string "false": LoadText stores the same text for both.
inline constexpr SettingKey kAdsDoNotSell{"ads.do_not_sell", "false", false,
                                          "the do-not-sell privacy flag passed to the ad SDK"};
inline constexpr SettingKey kAdsBannerAdaptive{"ads.banner_adaptive", "false", false,
                                               "true: ask for an adaptive (full-width) banner"};
inline constexpr SettingKey kAdsBannerPosition{
    "ads.banner_position", "bottom_center", false,
    "where the banner sits: top_left, top_center, top_right, centered, center_left, "
    "center_right, bottom_left, bottom_center, bottom_right"};
// The fallback differs from the banner's, so with both settings left out the two ads get different
// positions.
inline constexpr SettingKey kAdsMrecPosition{"ads.mrec_position", "centered", false,
                                             "where the MREC sits (the banner's positions)"};
inline constexpr SettingKey kAdsBannerPlacement{"ads.banner_placement", "", false,
                                                "placement name of the banner; empty: none"};
inline constexpr SettingKey kAdsMrecPlacement{"ads.mrec_placement", "", false,
                                              "placement name of the MREC; empty: none"};
// Shares its prefix with the per-format knobs that IsSecret lets through, but is found in kAll
// before that prefix test is reached.
inline constexpr SettingKey kAdsNetworkInitSeconds{"ads.network.init_s", "0.2", false,
                                                   "seconds the desktop ad network takes to start"};
inline constexpr SettingKey kAdsNetworkViewer{
    "ads.network.viewer", "auto", false,
    "who acts on ads: auto (the player in a window, a script headless), player or script"};
inline constexpr SettingKey kConsentUnderAge{
    "consent.under_age_of_consent", "false", false,
    "true: the user is tagged as under the age of consent (no consent form)"};
inline constexpr SettingKey kConsentDebugGeography{
    "consent.debug_geography", "disabled", false,
    "geography the consent form simulates: disabled, eea or not_eea"};
inline constexpr SettingKey kConsentTestDevices{
    "consent.test_devices", "", false,
    "hashed test-device ids for the consent form, comma-separated"};
// Read together with the next two settings: with all three left out, a headless run has the
// scripted player accept after 1 second.
inline constexpr SettingKey kConsentAnswer{
    "consent.answer", "accept", false,
    "the scripted player's answer to the consent form: accept, refuse, dismiss, or the step "
    "that fails: update_error, load_error, show_error"};
inline constexpr SettingKey kConsentAnswerSeconds{
    "consent.answer_s", "1", false, "seconds the scripted player takes to answer the form"};
inline constexpr SettingKey kConsentViewer{
    "consent.viewer", "auto", false,
    "who answers the consent form: auto (the player in a window, a script headless), player or "
    "script"};
// One key serves both services, while their hosts are set separately in the two entries below.
inline constexpr SettingKey kAnalyticsApiKey{
    "analytics.api_key", "", true, "API key of the product-analytics and experiment services"};
inline constexpr SettingKey kAnalyticsHost{
    "analytics.host", "", false, "host of the product-analytics service (event upload, SDK)"};
inline constexpr SettingKey kExperimentHost{"experiment.host", "", false,
                                            "host of the experiment service (remote flags)"};
// With the fallback, a batch of 40 events waits 10 seconds, while one that reaches 100 need not
// wait for the timer.
inline constexpr SettingKey kAnalyticsFlushSeconds{
    "analytics.flush_seconds", "10", false,
    "seconds a product-analytics batch smaller than 100 events waits before it is sent"};
inline constexpr SettingKey kAnalyticsOutboxCapacity{
    "analytics.outbox_capacity", "10000", false,
    "undelivered product-analytics events kept; beyond it the oldest are dropped"};
// In bytes, unlike the outbox limit above, which counts events: 4194304 is 4 * 1024 * 1024, or 4
// MiB.
inline constexpr SettingKey kAnalyticsEventsMaxBytes{
    "analytics.events_file_max_bytes", "4194304", false,
    "size at which events.jsonl is moved to events.jsonl.1 and begun afresh"};
inline constexpr SettingKey kAppAnalyticsDependencyStatus{
    "app_analytics.dependency_status", "0", false,
    "what the app-analytics dependency check reports: 0 available, 1 to 7 a fault"};
inline constexpr SettingKey kHttpTimeoutSeconds{
    "http.timeout_seconds", "15", false,
    "seconds an HTTP request may take, connection included, before it fails"};
inline constexpr SettingKey kHttpCaFile{
    "http.ca_file", "", false,
    "PEM file of the certificate authorities https peers are checked against, in place of "
    "the system's"};
inline constexpr SettingKey kDeviceOffline{"device.offline", "false", false,
                                           "true: the device reports no network, whatever it has"};
inline constexpr SettingKey kColourBlindSymbols{
    "display.colour_blind_symbols", "false", false,
    "true: a symbol per colour is drawn on boats and passengers"};
// Three words, not a boolean: a JSON true would arrive as "true", which is none of them.
inline constexpr SettingKey kSmoothEdges{
    "display.smooth_edges", "auto", false,
    "on: edges drawn multisampled; off: not; auto: on unless OpenGL is a software rasteriser"};

// The array's length is deduced from the list, so an added entry needs no count changed. Names
// must be unique, because IsSecret stops at the first match.
inline constexpr std::array kAll = {
    kAdsSdkKey,
    kAdsBannerUnit,
    kAdsInterstitialUnit,
    kAdsRewardedUnit,
    kAdsAppOpenUnit,
    kAdsMrecUnit,
    kAdsAsyncWithRemote,
    kAdsDoNotSell,
    kAdsBannerAdaptive,
    kAdsBannerPosition,
    kAdsMrecPosition,
    kAdsBannerPlacement,
    kAdsMrecPlacement,
    kAdsNetworkInitSeconds,
    kAdsNetworkViewer,
    kConsentUnderAge,
    kConsentDebugGeography,
    kConsentTestDevices,
    kConsentAnswer,
    kConsentAnswerSeconds,
    kConsentViewer,
    kAnalyticsApiKey,
    kAnalyticsHost,
    kExperimentHost,
    kAnalyticsFlushSeconds,
    kAnalyticsOutboxCapacity,
    kAnalyticsEventsMaxBytes,
    kAppAnalyticsDependencyStatus,
    kHttpTimeoutSeconds,
    kHttpCaFile,
    kDeviceOffline,
    kColourBlindSymbols,
    kSmoothEdges,
};

// Returns the raw text as a string of its own. Nothing is parsed or range-checked here, so a
// caller wanting a number or a boolean converts it and deals with malformed text.
inline std::string Value(const Settings& settings, const SettingKey& key) {
  return settings.Get(key.name, key.fallback);
}

// A key of ours marked secret; unknown names count as secret too, so nothing unknown
// is ever printed.
inline bool IsSecret(std::string_view name) {
  // Exact names go first, so a listed setting keeps its own flag whatever its prefix.
  for (const SettingKey& key : kAll)
    if (key.name == name) return key.secret;
  // The desktop ad network's per-format knobs ("ads.network.FORMAT.KNOB"): no keys there.
  if (name.starts_with("ads.network.")) return false;
  // A mistyped "ads.sdk_kye" ends here and is withheld, although no such setting exists.
  return true;
}

}  // namespace engine::setting
