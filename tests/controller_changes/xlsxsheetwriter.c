/* Writes a workbook for the controller tests:  xlsxsheetwriter FILE SHEET...
 * where each SHEET is "Name=col1,col2,..." and gets that header row and one row of values
 * ("Name=" gives an empty sheet). It runs as a process of its own because libxlsxwriter
 * carries a private copy of minizip whose symbols clash with the one inside QuaZip, which the
 * data-source library loads. */
#include <xlsxwriter.h>

#include <stdio.h>
#include <string.h>

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: xlsxsheetwriter FILE Name=col1,col2 ...\n");
        return 2;
    }
    lxw_workbook *workbook = workbook_new(argv[1]);
    if (!workbook) {
        fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        char definition[1024];
        strncpy(definition, argv[i], sizeof definition - 1);
        definition[sizeof definition - 1] = '\0';
        char *columns = strchr(definition, '=');
        if (columns)
            *columns++ = '\0';
        lxw_worksheet *sheet = workbook_add_worksheet(workbook, definition);
        if (!sheet) {
            fprintf(stderr, "cannot add sheet %s\n", definition);
            workbook_close(workbook);
            return 1;
        }
        int column = 0;
        for (char *name = columns ? strtok(columns, ",") : NULL; name; name = strtok(NULL, ",")) {
            if (worksheet_write_string(sheet, 0, column, name, NULL) != LXW_NO_ERROR
                || worksheet_write_number(sheet, 1, column, column + 1, NULL) != LXW_NO_ERROR) {
                fprintf(stderr, "cannot write sheet %s\n", definition);
                workbook_close(workbook);
                return 1;
            }
            ++column;
        }
    }
    lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        fprintf(stderr, "cannot write %s: %s\n", argv[1], lxw_strerror(result));
        return 1;
    }
    return 0;
}
