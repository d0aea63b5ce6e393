// SPDX-License-Identifier: LGPL-2.1-or-later
// XLSX reader, whole files: any bytes as a workbook.

#include "fuzz/fuzz_support.h"
#include "fuzz/xlsx_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    exerciseWorkbook(fuzzInputFile(data, size, QStringLiteral("input.xlsx")));
    return 0;
}
