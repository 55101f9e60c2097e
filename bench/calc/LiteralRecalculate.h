#pragma once
// The recalculation written as the plain loops of its definition: every peak scans the library,
// every new component scans the summaries, every summary scans every peak of every analysis.
// Kept as the benchmark's baseline and as an independent check of the engine's indexes.
class AnalysisList;
class CalcResults;
class CComponentLibrary;
class MessageLists;

void LiteralRecalculate(CalcResults& results, const AnalysisList& analyses, const CComponentLibrary& library,
                        MessageLists& messages);
