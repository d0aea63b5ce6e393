/* Writes a small workbook for the wizard tests: wizardxlsxwriter <file> <sheet>...
 * Each sheet holds a header row (Code, <sheet> Name) and two records. It runs as a process of
 * its own because libxlsxwriter and QuaZip export minizip under the same symbol names. */
#include <stdio.h>
#include <string.h>
#include <xlsxwriter.h>

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s file sheet...\n", argv[0]);
        return 2;
    }
    lxw_workbook *workbook = workbook_new(argv[1]);
    if (!workbook) {
        fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        lxw_worksheet *sheet = workbook_add_worksheet(workbook, argv[i]);
        if (!sheet) {
            fprintf(stderr, "cannot add sheet %s\n", argv[i]);
            workbook_close(workbook);
            return 1;
        }
        char header[256];
        snprintf(header, sizeof header, "%s Name", argv[i]);
        worksheet_write_string(sheet, 0, 0, "Code", NULL);
        worksheet_write_string(sheet, 0, 1, header, NULL);
        worksheet_write_number(sheet, 1, 0, 101, NULL);
        worksheet_write_string(sheet, 1, 1, "Valve", NULL);
        worksheet_write_number(sheet, 2, 0, 102, NULL);
        worksheet_write_string(sheet, 2, 1, "Pump", NULL);
    }
    lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        fprintf(stderr, "cannot write %s: %s\n", argv[1], lxw_strerror(result));
        return 1;
    }
    return 0;
}
