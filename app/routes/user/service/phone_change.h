#pragma once
// What the two steps of the phone-number change share.

namespace PhoneChange {
// The user centre's page stack, on which both steps live.
inline constexpr int kNavigatorId = 2001;
// The type of code the back end sends for a phone-number change.
inline constexpr int kCodeType = -1;
}  // namespace PhoneChange
