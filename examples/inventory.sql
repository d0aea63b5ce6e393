-- Stock records of the example shop; build inventory.db with:
--   sqlite3 inventory.db < inventory.sql
DROP TABLE IF EXISTS stock;
DROP TABLE IF EXISTS warehouses;
CREATE TABLE warehouses (
    code TEXT PRIMARY KEY,
    city TEXT NOT NULL
);
CREATE TABLE stock (
    Barcode TEXT PRIMARY KEY,
    Lot TEXT NOT NULL,
    BestBefore TEXT NOT NULL,
    Quantity INTEGER NOT NULL,
    Warehouse TEXT NOT NULL REFERENCES warehouses(code)
);
INSERT INTO warehouses VALUES ('NW1', 'Preston'), ('SE2', 'Maidstone');
INSERT INTO stock VALUES
    ('5012345678900', 'LOT-24117-A', '2025-10-31', 240, 'NW1'),
    ('5012345678917', 'LOT-24102-C', '2026-04-30', 96, 'NW1'),
    ('5012345678924', 'LOT-24089-B', '2027-01-31', 180, 'SE2'),
    ('5012345678931', 'LOT-24121-A', '2025-07-15', 60, 'SE2'),
    ('5012345678948', 'LOT-24098-D', '2025-12-31', 120, 'NW1'),
    ('5012345678955', 'LOT-24110-B', '2026-02-28', 150, 'SE2');
