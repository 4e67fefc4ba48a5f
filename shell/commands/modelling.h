// The Dravek menu's web forms: the template search and the modelling
// request, filled in and opened in the browser.
#pragma once
#include <cstdio>

// Writes form into a new file at path (whatever stood at the name removed,
// never written through) with its first '$' replaced by the template
// server's address and its second by the model in FASTA form (later '$'
// dropped).  0 done; 1 when path cannot be made, after a message.
short FillTemplateForm(const char *path, FILE *form);
// Fills "DK_templ.htm" into the user folder's "temp-000.htm" and shows it.
void FindTemplates();
// Asks for the request's file name, saves every layer as the project beside
// it ("proj_" + request name + ".pdb"), fills "DK_req.htm" into it and shows it.
void SubmitModellingRequest();
