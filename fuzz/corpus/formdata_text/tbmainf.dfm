object frmMain: TfrmMain
  Left = 0
  Top = 0
  BorderStyle = bsNone
  Caption = 'Zentam Manager'
  ClientHeight = 1
  ClientWidth = 1
  Visible = False
  OnClose = FormClose
end
