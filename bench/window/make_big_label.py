#!/usr/bin/env python3
# SPDX-License-Identifier: LGPL-2.1-or-later
# Writes the big label of the window benchmarks into a folder:
#
#   bench/window/make_big_label.py FOLDER     (writes FOLDER/big-label.json and its sources)
#
# 500 data-aware text items, half of them connected, and 20 CSV sources with headers of 100
# columns each (2,000 fields in all).
import json, sys, os
folder = sys.argv[1]
sources, items = [], []
for s in range(20):
    names = ["Field%d" % f for f in range(100)]
    with open(os.path.join(folder, "source%d.csv" % s), "w") as out:
        out.write(",".join(names) + "\n" + ",".join(str(f) for f in range(100)) + "\n")
    sources.append({"id": s, "type": "CsvDatasource", "name": "Source%d" % s,
                    "properties": {"Path": "source%d.csv" % s, "WithHeaders": "true"},
                    "selectedFields": []})
for i in range(500):
    item = {"kind": "text", "id": i + 1, "x": (i % 25) * 40, "y": (i // 25) * 25,
            "width": 38, "height": 20, "rotation": 0, "z": 1, "movable": True,
            "printOnly": False, "connectorExcluded": False, "datasourceId": -1,
            "datasourceField": "",
            "content": {"text": "Item %d" % i, "fontFamily": "DejaVu Sans", "fontSize": 8,
                        "bold": False, "italic": False, "color": "#000000",
                        "alignment": "left", "verticalAlignment": "center", "wrap": False}}
    if i % 2 == 0:
        item["datasourceId"] = i % 20
        item["datasourceField"] = "Field%d" % (i % 100)
        sources[i % 20]["selectedFields"].append("Field%d" % (i % 100))
    items.append(item)
label = {"format": "hx-label", "version": 1,
         "canvas": {"width": 1000, "height": 500, "background": "#ffffff", "labelsPerPage": 1,
                    "printableRect": {"x": 0, "y": 0, "width": 1000, "height": 500}},
         "items": items, "datasources": sources, "currentDatasource": 0}
with open(os.path.join(folder, "big-label.json"), "w") as out:
    json.dump(label, out)
