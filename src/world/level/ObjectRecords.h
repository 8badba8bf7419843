#pragma once

struct RecordKind;

// Gives the level objects' record kinds (crystals, zones, movables, gates, doodads, vents, spawn
// points, chests) their readers and writers in the level file's table.
void RegisterObjectRecords(RecordKind* table);
