// SPDX-License-Identifier: LGPL-2.1-or-later
// The libFuzzer programs take main() from libFuzzer (-fsanitize=fuzzer) and their entry point
// from the target's object library; this file only gives the program a source of its own.
