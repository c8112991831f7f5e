// A solved case's solution handed to the scheduling product, when the main
// model's OutputResultsToTiboOn asks for it: table "ROWX" gets one record per
// row of SOLUTION.FIL (activity, dual value) and "COLX" one per column
// (activity, marginal value, objective price); then "BLNDW" one per blend
// recipe row of the results table QRRECIPE ("B" + blend stock + product +
// period, weight recipe, marginal value), unless the results go to SQL
// Server, there are none, or the product has no such table. Values go as
// "%g" texts; a missing dual or marginal value (1e30) goes as 0. Every
// failure is a run message; the run goes on whatever the outcome.
#pragma once

class CQuorModelFile;

// TRUE when the tables were written; FALSE when the export is off or failed.
bool ExportSolutionToScheduler(CQuorModelFile& model);
