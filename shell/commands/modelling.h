// The Dravek menu's web forms: the template search and the modelling
// request, filled in and opened in the browser.
#pragma once
#include <cstdio>

// Appends form to the file path with its first '$' replaced by the template
// server's address and its second by the model in FASTA form (later '$'
// dropped).  0 done; 1 when path cannot be opened, after a message.
short FillTemplateForm(const char *path, FILE *form);
// Fills "DK_templ.htm" into the user folder's "temp-000.htm" and shows it.
void FindTemplates();
// Asks for the request's file name, saves every layer as the project beside
// it ("proj_" + request name + ".pdb"), fills "DK_req.htm" into it and shows it.
void SubmitModellingRequest();
