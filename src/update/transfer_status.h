#pragma once

namespace wn {

// The result of every network and update step. The numbers travel between the update
// operations and pick the message the user sees.
namespace TransferStatus {
constexpr int Ok = 0;           // the whole body arrived (with the expected size)
constexpr int Unexpected = 1;   // an unexpected error; the fetch's text is its description
constexpr int NoConnection = 2; // no connection, the request failed, or the body broke off
constexpr int BadReply = 3;     // wrong size, an error page, or a reply we cannot read
constexpr int Corrupt = 4;      // a downloaded database is damaged or not what was asked for
constexpr int Cancelled = 5;    // the user pressed Cancel
constexpr int NotReady = 6;     // the server does not offer the group yet
} // namespace TransferStatus

} // namespace wn
