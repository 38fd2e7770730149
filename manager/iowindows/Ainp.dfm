object frmAnalogInp: TfrmAnalogInp
  Left = 240
  Top = 160
  BorderIcons = [biSystemMenu, biMinimize]
  Caption = 'Analog Input'
  ClientHeight = 417
  ClientWidth = 147
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Arial'
  Font.Style = []
  Visible = False
  OnClose = FormClose
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  OnShow = FormShow
  object grpInput: TPanel
    Left = 0
    Top = 0
    Width = 147
    Height = 367
    Align = alTop
    BevelOuter = bvNone
    BorderWidth = 2
    TabOrder = 0
    object ScrollBox: TScrollBox
      Left = 2
      Top = 2
      Width = 143
      Height = 363
      HorzScrollBar.Increment = 135
      VertScrollBar.Visible = False
      BorderStyle = bsNone
      Align = alClient
      TabOrder = 0
      object pnHeader: TPanel
        Left = 0
        Top = 0
        Width = 143
        Height = 19
        Align = alTop
        BevelOuter = bvNone
        TabOrder = 0
        object lbLabel: TExtLabel
          Left = 8
          Top = 3
          Width = 60
          Height = 14
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Height = -11
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          ParentFont = False
          AutoSize = False
          Caption = 'Karte #1'
          CaptionEnglish = 'Card #1'
          CaptionGerman = 'Karte #1'
        end
      end
      object pnInpMon: TPanel
        Left = 0
        Top = 19
        Width = 143
        Height = 122
        Align = alTop
        BevelOuter = bvNone
        TabOrder = 1
        object bvLine: TBevel
          Left = 4
          Top = 118
          Width = 135
          Height = 2
          Shape = bsTopLine
        end
        object pnRouteParent: TPanel
          Left = 4
          Top = 2
          Width = 136
          Height = 50
          BevelOuter = bvNone
          TabOrder = 0
          object lbPunch: TExtLabel
            Left = 4
            Top = 2
            Width = 100
            Height = 14
            AutoSize = False
            Caption = ' Monitor:'
            CaptionEnglish = ' Monitor:'
            CaptionGerman = ' Monitor:'
          end
          object btnAnaMon: TExtRadioButton
            Left = 8
            Top = 17
            Width = 124
            Height = 16
            TabOrder = 0
            OnClick = btnPunchRouteClick
            Caption = ' &Analog Ausgang'
            CaptionEnglish = ' &Analog Output'
            CaptionGerman = ' &Analog Ausgang'
          end
          object btnDigMon: TExtRadioButton
            Left = 8
            Top = 33
            Width = 124
            Height = 16
            TabOrder = 1
            OnClick = btnPunchRouteClick
            Caption = ' &Digital Ausgang'
            CaptionEnglish = ' &Digital Output'
            CaptionGerman = ' &Digital Ausgang'
          end
        end
        object pnWhenToMonParent: TPanel
          Left = 4
          Top = 52
          Width = 136
          Height = 66
          BevelOuter = bvNone
          TabOrder = 1
          object lbWhereToMon: TExtLabel
            Left = 4
            Top = 2
            Width = 100
            Height = 14
            AutoSize = False
            Caption = ' Aktiv:'
            CaptionEnglish = ' Active:'
            CaptionGerman = ' Aktiv:'
          end
          object btnNever: TExtRadioButton
            Left = 8
            Top = 17
            Width = 124
            Height = 16
            TabOrder = 0
            OnClick = btnWhenToMonClick
            Caption = '&Niemals'
            CaptionEnglish = '&Never'
            CaptionGerman = '&Niemals'
          end
          object btnOnRec: TExtRadioButton
            Left = 8
            Top = 33
            Width = 124
            Height = 16
            TabOrder = 1
            OnClick = btnWhenToMonClick
            Caption = 'bei Au&fnahmen'
            CaptionEnglish = 'while &Record'
            CaptionGerman = 'bei Au&fnahmen'
          end
          object btnOnPunch: TExtRadioButton
            Left = 8
            Top = 49
            Width = 124
            Height = 16
            TabOrder = 2
            OnClick = btnWhenToMonClick
            Caption = 'bei &Punch Aufnahmen'
            CaptionEnglish = 'while &Punch Record'
            CaptionGerman = 'bei &Punch Aufnahmen'
          end
        end
      end
      object pnMeters: TPanel
        Left = 8
        Top = 146
        Width = 133
        Height = 203
        BevelOuter = bvNone
        TabOrder = 2
        object lbScale1: TLabel
          Left = 86
          Top = 0
          Width = 24
          Height = 14
          AutoSize = False
          Caption = '0'
        end
        object lbScale2: TLabel
          Left = 86
          Top = 28
          Width = 24
          Height = 14
          AutoSize = False
          Caption = '-5'
        end
        object lbScale3: TLabel
          Left = 86
          Top = 52
          Width = 24
          Height = 14
          AutoSize = False
          Caption = '-10'
        end
        object lbScale4: TLabel
          Left = 86
          Top = 96
          Width = 24
          Height = 14
          AutoSize = False
          Caption = '-20'
        end
        object lbScale5: TLabel
          Left = 86
          Top = 128
          Width = 24
          Height = 14
          AutoSize = False
          Caption = '-30'
        end
        object lbScale6: TLabel
          Left = 86
          Top = 144
          Width = 24
          Height = 14
          AutoSize = False
          Caption = '-40'
        end
        object lbScale7: TLabel
          Left = 86
          Top = 156
          Width = 24
          Height = 14
          AutoSize = False
          Caption = '-60'
        end
        object lbScale8: TLabel
          Left = 86
          Top = 174
          Width = 24
          Height = 14
          AutoSize = False
          Caption = 'dB'
        end
        object lbLeft: TLabel
          Left = 36
          Top = 187
          Width = 18
          Height = 14
          Alignment = taCenter
          AutoSize = False
          Caption = 'L'
        end
        object lbRight: TLabel
          Left = 58
          Top = 187
          Width = 18
          Height = 14
          Alignment = taCenter
          AutoSize = False
          Caption = 'R'
        end
        object pnMeter: TPanel
          Left = 30
          Top = 0
          Width = 53
          Height = 185
          BevelOuter = bvLowered
          Color = clSilver
          TabOrder = 0
          object lbGuide1: TLabel
            Left = 1
            Top = -3
            Width = 51
            Height = 14
            Transparent = True
            AutoSize = False
            Caption = '....................'
          end
          object lbGuide2: TLabel
            Left = 1
            Top = 25
            Width = 51
            Height = 14
            Transparent = True
            AutoSize = False
            Caption = '....................'
          end
          object lbGuide3: TLabel
            Left = 1
            Top = 49
            Width = 51
            Height = 14
            Transparent = True
            AutoSize = False
            Caption = '....................'
          end
          object lbGuide4: TLabel
            Left = 1
            Top = 93
            Width = 51
            Height = 14
            Transparent = True
            AutoSize = False
            Caption = '....................'
          end
          object lbGuide5: TLabel
            Left = 1
            Top = 125
            Width = 51
            Height = 14
            Transparent = True
            AutoSize = False
            Caption = '....................'
          end
          object lbGuide6: TLabel
            Left = 1
            Top = 141
            Width = 51
            Height = 14
            Transparent = True
            AutoSize = False
            Caption = '....................'
          end
          object lbGuide7: TLabel
            Left = 1
            Top = 153
            Width = 51
            Height = 14
            Transparent = True
            AutoSize = False
            Caption = '....................'
          end
          object Meter1: TLevelMeter
            Left = 6
            Top = 6
            Width = 18
            Height = 163
            LumiHeight = 5
            NumLumisRed = 1
            NumLumisOrange = 12
            TimerEnable = False
            TimerInterval = 40
            LevelMaxHold = 3000
          end
          object Meter2: TLevelMeter
            Tag = 1
            Left = 28
            Top = 6
            Width = 18
            Height = 163
            LumiHeight = 5
            NumLumisRed = 1
            NumLumisOrange = 12
            TimerEnable = False
            TimerInterval = 40
            LevelMaxHold = 3000
          end
        end
      end
    end
  end
  object pnChecks: TPanel
    Left = 0
    Top = 367
    Width = 147
    Height = 50
    Tag = -1
    Align = alClient
    TabOrder = 1
    object chkRouting: TExtCheckBox
      Tag = -1
      Left = 8
      Top = 8
      Width = 130
      Height = 17
      Caption = ' &Monitoring'
      Checked = True
      State = cbChecked
      TabOrder = 0
      OnClick = chkRoutingClick
      CaptionEnglish = ' &Monitoring'
      CaptionGerman = ' &Monitoring'
    end
    object chkPeakMeter: TExtCheckBox
      Tag = -1
      Left = 8
      Top = 26
      Width = 130
      Height = 17
      Caption = ' P&eak Meter'
      Checked = True
      State = cbChecked
      TabOrder = 1
      OnClick = chkPeakMeterClick
      CaptionEnglish = ' P&eak Meter'
      CaptionGerman = ' P&eak Meter'
    end
  end
end
