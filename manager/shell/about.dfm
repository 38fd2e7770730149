object AboutBox: TAboutBox
  Left = 250
  Top = 110
  BorderStyle = bsDialog
  Caption = 'Info'
  ClientHeight = 296
  ClientWidth = 294
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Position = poScreenCenter
  Visible = False
  OnCreate = FormCreate
  object Panel1: TPanel
    Left = 4
    Top = 2
    Width = 285
    Height = 257
    BevelInner = bvRaised
    BevelOuter = bvLowered
    TabOrder = 0
    object Panel2: TPanel
      Left = 8
      Top = 8
      Width = 269
      Height = 241
      BevelInner = bvLowered
      BevelOuter = bvNone
      Color = 14803425
      TabOrder = 0
      object lbName: TLabel
        Left = 6
        Top = 8
        Width = 257
        Height = 33
        Alignment = taCenter
        AutoSize = False
        Caption = 'Zentam'
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clNavy
        Font.Height = -24
        Font.Name = 'Arial'
        Font.Style = [fsBold, fsItalic]
        ParentFont = False
        Transparent = True
      end
      object Bevel1: TBevel
        Left = 6
        Top = 32
        Width = 257
        Height = 9
        Shape = bsBottomLine
      end
      object lbsytem: TLabel
        Left = 20
        Top = 44
        Width = 85
        Height = 16
        Caption = 'Sound System'
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = 'MS Sans Serif'
        Font.Style = []
        ParentFont = False
        Transparent = True
      end
      object lbSys: TExtLabel
        Left = 112
        Top = 44
        Width = 140
        Height = 16
        Caption = 'für Windows 95/98 (TM)'
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = 'MS Sans Serif'
        Font.Style = []
        ParentFont = False
        Transparent = True
        CaptionEnglish = 'for Windows 95/98 (TM)'
        CaptionGerman = 'f'#252'r Windows 95/98 (TM)'
      end
      object lbVersion: TLabel
        Left = 6
        Top = 64
        Width = 257
        Height = 16
        Alignment = taCenter
        AutoSize = False
        Caption = 'Version 4.01'
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = 'MS Sans Serif'
        Font.Style = []
        ParentFont = False
        Transparent = True
      end
      object Bevel2: TBevel
        Left = 6
        Top = 80
        Width = 257
        Height = 9
        Shape = bsBottomLine
      end
      object ExtLabel2: TExtLabel
        Left = 70
        Top = 96
        Width = 119
        Height = 13
        Alignment = taCenter
        AutoSize = False
        Caption = 'designed && developed by'
        Transparent = True
        CaptionEnglish = 'designed && developed by'
        CaptionGerman = 'designed && developed by'
      end
      object Image1: TImage
        Left = 70
        Top = 114
        Width = 119
        Height = 33
        Picture.ResourceName = 'LOGO'
      end
      object Label2: TLabel
        Left = 76
        Top = 154
        Width = 113
        Height = 13
        Caption = 'with special thanks to'
        Transparent = True
      end
      object lbCredit1: TLabel
        Left = 104
        Top = 170
        Width = 61
        Height = 16
        AutoSize = False
        Caption = 'the testers'
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsItalic]
        ParentFont = False
        Transparent = True
      end
      object Label1: TLabel
        Left = 56
        Top = 190
        Width = 156
        Height = 17
        Alignment = taCenter
        AutoSize = False
        Caption = 'and everyone who listened'
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsItalic]
        ParentFont = False
        Transparent = True
      end
      object ExtLabel1: TExtLabel
        Left = 58
        Top = 220
        Width = 40
        Height = 14
        Caption = 'Kontakt:'
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'Arial'
        Font.Style = []
        ParentFont = False
        Transparent = True
        CaptionEnglish = 'Contact:'
        CaptionGerman = 'Kontakt:'
      end
      object lbmail: TLabel
        Left = 102
        Top = 220
        Width = 108
        Height = 14
        Caption = 'info@nuvrel.example'
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clBlue
        Font.Height = -11
        Font.Name = 'Arial'
        Font.Style = [fsUnderline]
        ParentFont = False
        Transparent = True
      end
    end
  end
  object OKButton: TButton
    Left = 110
    Top = 266
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 1
  end
end
