// SPDX-License-Identifier: LGPL-2.1-or-later
/* Writes a workbook of rows x columns numeric and text cells:
 *     bench_xlsx_generator <file.xlsx> <rows> <columns>
 * in libxlsxwriter's constant-memory mode, so that writing a large sheet stays small. */
#include <xlsxwriter.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: bench_xlsx_generator <file.xlsx> <rows> <columns>\n");
        return 2;
    }
    const int rows = atoi(argv[2]);
    const int columns = atoi(argv[3]);
    lxw_workbook_options options = {.constant_memory = LXW_TRUE, .tmpdir = NULL};
    lxw_workbook *workbook = workbook_new_opt(argv[1], &options);
    if (!workbook)
        return 1;
    workbook_add_worksheet(workbook, "Summary");
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Data");
    workbook_add_worksheet(workbook, "Notes");
    char text[32];
    for (int c = 0; c < columns; ++c) {
        snprintf(text, sizeof text, "Column %d", c + 1);
        worksheet_write_string(sheet, 0, (lxw_col_t)c, text, NULL);
    }
    for (int r = 1; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (c % 4 == 0) {
                snprintf(text, sizeof text, "r%dc%d", r, c);
                worksheet_write_string(sheet, (lxw_row_t)r, (lxw_col_t)c, text, NULL);
            } else {
                worksheet_write_number(sheet, (lxw_row_t)r, (lxw_col_t)c, r * 0.5 + c, NULL);
            }
        }
    }
    return workbook_close(workbook) == LXW_NO_ERROR ? 0 : 1;
}
