/*
 * Publishes a bridge's counts and host operations through reflection. The call counts get a
 * hand-written descriptor, which prints the bridge's map as one bracketed list and resolves a
 * method name to the counter inside that map, so the component holds no counts of its own.
 */
#include "platform/host/HostApplication.h"

namespace platform {

namespace {

class CallCountsDescriptor final : public TypeDescriptor {
 public:
  std::string Name() const override { return "host call counts"; }
  std::string Format(const void* value) const override {
    std::string out = "[";
    for (const auto& [method, count] : static_cast<const HostCallCounts*>(value)->bridge->CallCounts()) {
      // Only the opening bracket is there at first, so the length is 1 and the first entry gets no
      // comma.
      if (out.size() > 1) out += ", ";
      out += method + ": " + std::to_string(count);
    }
    return out + "]";
  }
  std::optional<ValueRef> Member(void* value, std::string_view key) const override {
    // A method never called reads 0; the entry it needs stays, at 0.
    auto& counts = static_cast<HostCallCounts*>(value)->bridge->CallCounts();
    // A std::map keeps its entries in place, so the reference returned below stays good while
    // other methods are added. A name merely looked up here is listed by Format with 0 afterwards.
    auto found = counts.find(key);
    if (found == counts.end()) found = counts.emplace(std::string(key), 0).first;
    return ValueRef{&found->second, &DescriptorOf<int>()};
  }
};

}  // namespace

template <>
const TypeDescriptor& DescriptorOf<HostCallCounts>() {
  static const CallCountsDescriptor descriptor;
  return descriptor;
}

void HostApplication::Reflect(Reflector<HostApplication>& r) {
  r.Field("calls", &HostApplication::calls)
      .Property("videoShowing", &HostApplication::VideoShowing)
      .Property("rewardsDelivered", &HostApplication::RewardsDelivered)
      .Property("present", &HostApplication::Present)
      .Op("InstallStandIn", &HostApplication::InstallStandIn)
      .Op("InstallReporting", &HostApplication::InstallReporting)
      .Op("RemoveHost", &HostApplication::RemoveHost)
      .Op("Call", &HostApplication::Call)
      .Op("RequestRewardedVideo", &HostApplication::RequestRewardedVideo)
      .Op("DeliverReward", &HostApplication::DeliverReward)
      .Op("OutstandingRewards", &HostApplication::OutstandingRewards);
}

}  // namespace platform
