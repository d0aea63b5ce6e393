#!/usr/bin/env python3
# SPDX-License-Identifier: LGPL-2.1-or-later
# Writes a label of many data-aware items into a folder:
#
#   bench/window/make_many_items_label.py FOLDER COUNT [spread]
#
# COUNT text items (at most 65,536, the ids a label has), every one connected to the one field
# of a text list, in a square grid on the largest canvas (13,824 units a side); with "spread"
# each row of the grid is shifted a little further right than the one above, so that no two
# items share an x (nor overlap). Writes FOLDER/many-items-COUNT[-spread].json.
import json, math, os, sys
folder, count = sys.argv[1], int(sys.argv[2])
spread = len(sys.argv) > 3 and sys.argv[3] == "spread"
assert 0 < count <= 65536
side = 13824
columns = math.ceil(math.sqrt(count))
cell = side / columns
items = []
for i in range(count):
    column, row = i % columns, i // columns
    x, y = column * cell, row * cell
    if spread:
        x += row * cell * 0.15 / columns
    items.append({"kind": "text", "id": i - 32768, "x": x, "y": y,
                  "width": cell * 0.75, "height": cell * 0.4, "rotation": 0, "z": 1,
                  "movable": True, "printOnly": False, "connectorExcluded": False,
                  "datasourceId": 0, "datasourceField": "Sizes",
                  "content": {"text": "Item %d" % i, "fontFamily": "DejaVu Sans",
                              "fontSize": 8, "bold": False, "italic": False,
                              "color": "#000000", "alignment": "left",
                              "verticalAlignment": "center", "wrap": False}})
label = {"format": "hx-label", "version": 1,
         "canvas": {"width": side, "height": side, "background": "#ffffff",
                    "labelsPerPage": 1,
                    "printableRect": {"x": 0, "y": 0, "width": side, "height": side}},
         "items": items,
         "datasources": [{"id": 0, "type": "TextListDatasource", "name": "Sizes",
                          "properties": {"TextList": ["Small", "Medium", "Large"]},
                          "selectedFields": ["Sizes"]}],
         "currentDatasource": 0}
name = "many-items-%d%s.json" % (count, "-spread" if spread else "")
with open(os.path.join(folder, name), "w") as out:
    json.dump(label, out)
