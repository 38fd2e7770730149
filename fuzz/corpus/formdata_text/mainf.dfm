object frmMain: TfrmMain
  Left = 270
  Top = 180
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsSingle
  Caption = 'frmMain'
  ClientHeight = 60
  ClientWidth = 267
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Position = poScreenCenter
  OnActivate = FormActivate
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object pnProgress: TPanel
    Left = 4
    Top = 4
    Width = 259
    Height = 52
    BevelOuter = bvLowered
    TabOrder = 0
    object lbProgress: TLabel
      Left = 8
      Top = 4
      Width = 167
      Height = 13
      Caption = 'Progress of deinstallation process:'
    end
    object lbAction: TLabel
      Left = 8
      Top = 35
      Width = 3
      Height = 13
    end
    object ProgressBar: TProgressBar
      Left = 8
      Top = 19
      Width = 243
      Height = 14
      Min = 0
      Max = 100
      TabOrder = 0
    end
  end
end
