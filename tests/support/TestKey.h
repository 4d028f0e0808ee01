#pragma once

// The fixed key pair that signs the test update lists. Its public half must never be the one a
// build checks real lists with (a test says so).
namespace testkey
{
inline constexpr const char* seedHex = "a979c914e699083f95f3e8e53f21e793c18c2e2d5c861a0a9f0d71231b6b3f27";
inline constexpr const char* publicHex = "304109e9e37a37c918fc91c5c2098ed8f8785648b34c1b7f60587162d24d85b9";
} // namespace testkey
