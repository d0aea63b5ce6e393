// SPDX-License-Identifier: LGPL-2.1-or-later
/* Writes a workbook for the tests:  xlsxsheetwriter FILE SHEET...
 * Each SHEET is "Name=h1,h2,...[;v1,v2,...]...": a header row, then the rows after each ';'.
 * Without rows the sheet gets one row of values 1, 2, ...; "Name=" gives an empty sheet. A
 * cell that reads whole as a number is written as a number, any other as text.
 * It runs as a process of its own because libxlsxwriter carries a private copy of minizip
 * whose symbols clash with the one inside QuaZip, which the data-source library loads. */
#include <xlsxwriter.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int writeCell(lxw_worksheet *sheet, int row, int column, const char *text)
{
    char *end = NULL;
    const double number = strtod(text, &end);
    if (*text && end && *end == '\0')
        return worksheet_write_number(sheet, row, column, number, NULL) == LXW_NO_ERROR;
    return worksheet_write_string(sheet, row, column, text, NULL) == LXW_NO_ERROR;
}

/* Writes one ','-separated row; returns its number of cells, or -1 on failure. */
static int writeRow(lxw_worksheet *sheet, int row, char *cells)
{
    int column = 0;
    char *saved = NULL;
    for (char *cell = strtok_r(cells, ",", &saved); cell; cell = strtok_r(NULL, ",", &saved)) {
        if (!writeCell(sheet, row, column, cell))
            return -1;
        ++column;
    }
    return column;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: xlsxsheetwriter FILE Name=h1,h2[;v1,v2]... ...\n");
        return 2;
    }
    lxw_workbook *workbook = workbook_new(argv[1]);
    if (!workbook) {
        fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        char definition[4096];
        strncpy(definition, argv[i], sizeof definition - 1);
        definition[sizeof definition - 1] = '\0';
        char *rows = strchr(definition, '=');
        if (rows)
            *rows++ = '\0';
        lxw_worksheet *sheet = workbook_add_worksheet(workbook, definition);
        if (!sheet) {
            fprintf(stderr, "cannot add sheet %s\n", definition);
            workbook_close(workbook);
            return 1;
        }
        int row = 0;
        int columns = 0;
        char *saved = NULL;
        for (char *line = rows ? strtok_r(rows, ";", &saved) : NULL; line;
             line = strtok_r(NULL, ";", &saved)) {
            const int written = writeRow(sheet, row++, line);
            if (written < 0) {
                fprintf(stderr, "cannot write sheet %s\n", definition);
                workbook_close(workbook);
                return 1;
            }
            if (row == 1)
                columns = written;
        }
        for (int column = 0; row == 1 && column < columns; ++column) {
            if (worksheet_write_number(sheet, 1, column, column + 1, NULL) != LXW_NO_ERROR) {
                fprintf(stderr, "cannot write sheet %s\n", definition);
                workbook_close(workbook);
                return 1;
            }
        }
    }
    lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        fprintf(stderr, "cannot write %s: %s\n", argv[1], lxw_strerror(result));
        return 1;
    }
    return 0;
}
