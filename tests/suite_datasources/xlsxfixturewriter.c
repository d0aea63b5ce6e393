// SPDX-License-Identifier: LGPL-2.1-or-later
/* Writes the test workbook with libxlsxwriter. It runs as a process of its own because
 * libxlsxwriter carries a private copy of minizip whose symbols clash with the one inside
 * QuaZip, which the data-source library loads. */
#include <xlsxwriter.h>

#include <stdio.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: xlsxfixturewriter <file.xlsx>\n");
        return 2;
    }
    lxw_workbook *workbook = workbook_new(argv[1]);
    if (!workbook)
        return 1;
    /* Three sheets in a deliberate order; "Staff" holds shared strings, numbers, a boolean,
     * an empty column and starts at B2. */
    lxw_worksheet *zeta = workbook_add_worksheet(workbook, "Zeta");
    lxw_worksheet *staff = workbook_add_worksheet(workbook, "Staff");
    workbook_add_worksheet(workbook, "Empty");
    worksheet_write_string(zeta, 0, 0, "z", NULL);
    worksheet_write_string(staff, 1, 1, "Name", NULL);
    worksheet_write_number(staff, 1, 2, 42, NULL);
    worksheet_write_string(staff, 1, 4,
                           "Gr\xC3\xB6\xC3\x9F"
                           "e",
                           NULL);
    worksheet_write_string(staff, 2, 1, "Ann", NULL);
    worksheet_write_number(staff, 2, 2, 1.5, NULL);
    worksheet_write_string(staff, 2, 4, "M", NULL);
    worksheet_write_string(staff, 3, 1, "Bob", NULL);
    worksheet_write_boolean(staff, 3, 3, 1, NULL);
    return workbook_close(workbook) == LXW_NO_ERROR ? 0 : 1;
}
