#pragma once

struct RecordKind;

// Gives the creature record kinds (the hostile kinds, the friend, the food fish and the
// anemone) their readers and writers in the level file's table.
void RegisterCreatureRecords(RecordKind* table);
