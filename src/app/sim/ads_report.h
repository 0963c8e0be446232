#pragma once
// The sim report's "ads": what the ad network did and what each "show" action's caller
// heard, in order. Rows: t (game seconds), format, op (load, loaded, load-failed, show,
// shown, display-failed, clicked, closed, rewarded, revenue), result, placement.

#include <string>

#include "engine/json/json_record.h"

namespace engine {
class World;
}

namespace app {

class AdsReport {
 public:
  explicit AdsReport(engine::World& world);
  ~AdsReport();
  AdsReport(const AdsReport&) = delete;
  AdsReport& operator=(const AdsReport&) = delete;

  // A caller's request; its result is filled in when the caller hears it.
  size_t AddShow(const std::string& format, const std::string& placement);
  void Answer(size_t row, const std::string& result);

  // Each row's members in the order above.
  const engine::Json& Rows() const { return rows_; }

 private:
  void Add(const std::string& format, const std::string& op, const std::string& result,
           const std::string& placement);

  engine::World& world_;
  engine::Json rows_ = engine::Json::array();
};

}  // namespace app
