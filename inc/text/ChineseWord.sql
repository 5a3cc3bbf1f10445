-- Builds ChineseWord.dat from ChineseWord.csv (run by sqlite3 in this folder): every
-- reading once in "pinyin", every character with the key of its reading in "chinese", in
-- the order of the table, so that of several readings the last is the one looked up.
CREATE TABLE pinyin(ID INTEGER PRIMARY KEY, Word TEXT NOT NULL UNIQUE);
CREATE TABLE chinese(Word TEXT NOT NULL, PinYinID INTEGER NOT NULL REFERENCES pinyin(ID));
CREATE TABLE source(Word TEXT NOT NULL, PinYin TEXT NOT NULL);
.import --csv --skip 1 ChineseWord.csv source
INSERT INTO pinyin(Word) SELECT DISTINCT PinYin FROM source ORDER BY PinYin;
INSERT INTO chinese(Word, PinYinID)
  SELECT s.Word, p.ID FROM source AS s JOIN pinyin AS p ON p.Word = s.PinYin ORDER BY s.rowid;
CREATE INDEX chinese_word ON chinese(Word);
DROP TABLE source;
VACUUM;
