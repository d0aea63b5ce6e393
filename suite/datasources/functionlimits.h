// SPDX-License-Identifier: LGPL-2.1-or-later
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
// Every character and tag that evaluation produces counts against this budget, at every level
// it passes through (an argument, then the function's result, then the text around it), so
// the time and the memory of one evaluation stay bounded whatever the nesting.
constexpr int kMaxEvaluatedUnits = 4000000;
// The rich text written from a result: field markers and escapes make it longer than the
// result, and this bounds it (a result of 1,000,000 plain characters is far below it).
constexpr int kMaxRichTextLength = 8000000;
// A function text longer than this (2 MiB of characters, twice the largest text the limits
// above are measured for) is refused unread, so that parsing stays bounded too.
constexpr int kMaxTextLength = 2 << 20;
// Names quoted in a message are cut to this many characters.
constexpr int kMaxQuotedLength = 60;

} // namespace functions
