// SPDX-License-Identifier: LGPL-2.1-or-later
/* Writes the workbook of the record-access test:
 *     recordworkbookwriter OUT.xlsx CELLS.txt FIRSTROW FIRSTCOLUMN
 * CELLS.txt holds one sheet row per line, cells separated by tabs; "\n" in a cell stands for
 * a line break; a cell "#N" is the number N, an empty cell is not written at all, and an
 * empty line is a row without cells. The rows start at FIRSTROW, the cells at FIRSTCOLUMN
 * (both 0-based), on the second of two sheets ("Other", "Data"). It runs as a process of its
 * own: libxlsxwriter's minizip symbols clash with QuaZip's. */
#include <xlsxwriter.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void unescape(char *text)
{
    char *out = text;
    for (char *in = text; *in; ++in) {
        if (in[0] == '\\' && in[1] == 'n') {
            *out++ = '\n';
            ++in;
        } else {
            *out++ = *in;
        }
    }
    *out = '\0';
}

int main(int argc, char **argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: recordworkbookwriter OUT.xlsx CELLS.txt FIRSTROW FIRSTCOLUMN\n");
        return 2;
    }
    FILE *cells = fopen(argv[2], "r");
    if (!cells)
        return 1;
    lxw_workbook_options options = {.constant_memory = LXW_FALSE, .tmpdir = NULL};
    lxw_workbook *workbook = workbook_new_opt(argv[1], &options);
    if (!workbook)
        return 1;
    lxw_worksheet *other = workbook_add_worksheet(workbook, "Other");
    worksheet_write_string(other, 0, 0, "not this sheet", NULL);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Data");
    lxw_row_t row = (lxw_row_t)atoi(argv[3]);
    const lxw_col_t firstColumn = (lxw_col_t)atoi(argv[4]);
    static char line[1 << 16];
    int ok = 1;
    while (ok && fgets(line, sizeof line, cells)) {
        line[strcspn(line, "\n")] = '\0';
        lxw_col_t column = firstColumn;
        char *cell = line;
        for (;;) {
            char *tab = strchr(cell, '\t');
            if (tab)
                *tab = '\0';
            unescape(cell);
            if (cell[0] == '#')
                ok = ok
                    && worksheet_write_number(sheet, row, column, atof(cell + 1), NULL)
                        == LXW_NO_ERROR;
            else if (cell[0])
                ok = ok && worksheet_write_string(sheet, row, column, cell, NULL) == LXW_NO_ERROR;
            ++column;
            if (!tab)
                break;
            cell = tab + 1;
        }
        ++row;
    }
    fclose(cells);
    return ok && workbook_close(workbook) == LXW_NO_ERROR ? 0 : 1;
}
