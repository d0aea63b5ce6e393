#pragma once

// Bounds that keep the evaluation of any function text small in time and memory.
namespace functions {

// Deep enough for any hand-written text, shallow enough that hostile input cannot exhaust
// the stack (parsing and evaluation recurse once per level).
constexpr int kMaxNesting = 32;
// PADLEFT/PADRIGHT widths beyond this are certainly mistakes and would allocate at will.
constexpr int kMaxPadWidth = 1000;
// Nested REPLACE calls multiply the length of a text; a result beyond this many characters
// (far more than any label holds) is refused before it exhausts memory.
constexpr int kMaxResultLength = 1000000;

} // namespace functions
