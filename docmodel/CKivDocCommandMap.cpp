// The document's own commands, which reach it after the view's map: sending it by mail.
#include "docmodel/CKivDoc.h"

BEGIN_MESSAGE_MAP(CKivDoc, CDocument)
    ON_COMMAND(57612, OnFileSendMail)
END_MESSAGE_MAP()
