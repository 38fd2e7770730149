object frmEmbedded: TEmbeddedForm
  Left = 10
  Top = 20
  Caption = 'Eingebettet'
  ClientWidth = 200
  ClientHeight = 100
  Visible = True
  OnCreate = FormCreate
  object btnGo: TButton
    Left = 8
    Top = 8
    Caption = '&Los'
    OnClick = btnGoClick
  end
end
